/*
 * Fills in syllables and phonemes word by word, running backwards because a word's liaison depends
 * on the first sound of the word after it. Analyze carries that context from word to word, and
 * AnalyzeWord tries a given pronunciation, then the dictionaries, then the sub-words. Sub-words
 * that the dictionaries lack go to the letter-to-sound analyser. Syllables are appended to the
 * word along the way, so Analyze empties them first. Initialize has to fill the phoneme and
 * elision lists beforehand, as they decide vowel types, liaison contexts and elided consonants.
 */
#include "engine/text/FrenchPronunciationAnalyzer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/NumberConversions.h"
#include "engine/core/StringHelpers.h"
#include "engine/text/PronunciationText.h"
#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

namespace {

constexpr const char* kPronunciation = "pronunciation";
constexpr const char* kContinuingFromPrev = "_continuing_from_prev";
constexpr const char* kLangDependentFlag = "_lang_dependent_flag";
constexpr const char* kLiaison = "LIAISON";
constexpr const char* kJoiners = "-'.:_";
constexpr const char* kVowelType = "v";
constexpr const char* kConsonantType = "c";
constexpr uint64_t kContinuingBit = 1;

// Every comma ends an entry; false when there is none.
bool ReadList(const std::string& value, std::vector<std::string>& entries) {
    std::vector<std::string> read;
    size_t start = 0;
    // An empty entry between commas is kept, but a final comma adds none: "a,,b" gives three
    // entries and "a,b," two.
    while (start < value.size()) {
        size_t end = value.find(',', start);
        if (end == std::string::npos) end = value.size();
        read.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    if (read.empty()) return false;
    for (std::string& entry : read) {
        TrimString(entry);
        entries.push_back(entry);
    }
    return true;
}

bool HasWordByte(const std::string& text) {
    // False for empty text and for text made up of joiners, such as "-" or "'", which has nothing
    // to pronounce.
    return text.find_first_not_of(kJoiners) != std::string::npos;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

uint64_t ReadContinuing(const StructuredText::Syllable& syllable) {
    const std::string& value = syllable.GetAttribute(kContinuingFromPrev);
    // A syllable without the number counts as 0 and skips the conversion.
    if (value.empty()) return 0;
    return ConvertToUInt64(value);
}

}  // namespace

// The lists are appended to, so a second call without Clear would double the entries. On failure,
// what was read before the fault stays in place.
bool FrenchPronunciationAnalyzer::Initialize(const Configuration& configuration) {
    if (!ReadList(configuration.Get("VOWELS"), vowels_)) return false;
    if (!ReadList(configuration.Get("SEMIVOWELS"), semivowels_)) return false;
    std::vector<std::string> elisions;
    if (!ReadList(configuration.Get("ELISIONS"), elisions)) return false;
    for (const std::string& entry : elisions) {
        const size_t colon = entry.find(':');
        // Exactly one colon is required: "l : l" gives the pair "l" and "l" after trimming, while
        // "l" and "a:b:c" are refused.
        if (colon == std::string::npos || entry.find(':', colon + 1) != std::string::npos) return false;
        std::string written = entry.substr(0, colon);
        std::string phoneme = entry.substr(colon + 1);
        TrimString(written);
        TrimString(phoneme);
        elisions_.emplace_back(written, phoneme);
    }
    return true;
}

void FrenchPronunciationAnalyzer::Clear() {
    vowels_.clear();
    semivowels_.clear();
    elisions_.clear();
}

bool FrenchPronunciationAnalyzer::IsVowel(const std::string& phoneme) const {
    return Contains(vowels_, phoneme);
}

bool FrenchPronunciationAnalyzer::IsVowelOrSemivowel(const std::string& phoneme) const {
    return IsVowel(phoneme) || Contains(semivowels_, phoneme);
}

uint64_t FrenchPronunciationAnalyzer::CountUtf8Characters(const std::string& text) const {
    uint64_t count = 0;
    for (uint64_t position = 0; position < text.size(); ++count) {
        // The minimum of 1 keeps the loop moving on a byte whose reported length is 0. A character
        // cut off at the end of the text still counts as one.
        position += std::max<uint64_t>(1, charRange_.GetCharLength(static_cast<uint8_t>(text[position])));
    }
    return count;
}

uint64_t FrenchPronunciationAnalyzer::GetUtf8ByteIdx(const std::string& text, uint64_t count, uint64_t start) const {
    uint64_t position = start;
    for (uint64_t passed = 0; passed < count; ++passed) {
        // Ending exactly at the end of the text is allowed; asking for one more character from
        // there throws. In "né", 2 characters from 0 give byte 3, and 3 characters throw.
        if (position >= text.size()) {
            throw std::out_of_range(
                "GetUtf8ByteIdx() Failed to get UTF8 byte index. Index is larger than string size.");
        }
        position += std::max<uint64_t>(1, charRange_.GetCharLength(static_cast<uint8_t>(text[position])));
        if (position > text.size()) {
            throw std::runtime_error(
                "GetUtf8ByteIdx() Failed to get UTF8 byte index. Number of characters is too large.");
        }
    }
    return position;
}

void FrenchPronunciationAnalyzer::SetContinuingFromPrev(StructuredText::Syllable& syllable) {
    // Changes bit 0 alone: a stored "6" becomes "7", and the clearing counterpart turns it back
    // into "6".
    syllable.SetAttribute(kContinuingFromPrev, std::to_string(ReadContinuing(syllable) | kContinuingBit));
}

void FrenchPronunciationAnalyzer::ClearContinuingFromPrev(StructuredText::Syllable& syllable) {
    syllable.SetAttribute(kContinuingFromPrev, std::to_string(ReadContinuing(syllable) & ~kContinuingBit));
}

bool FrenchPronunciationAnalyzer::ParsePronunciation(const std::string& pronunciation,
                                                     StructuredText::Word& word) const {
    std::vector<std::vector<std::string>> syllables;
    // The split finishes before the word is touched, so a malformed text leaves no half-added
    // syllables.
    if (!SplitPronunciationText(pronunciation, syllables)) return false;
    for (const std::vector<std::string>& names : syllables) {
        StructuredText::Syllable& syllable = word.GetSyllables().emplace_back();
        // Semivowels get the consonant type too, as the test covers the vowel list alone.
        for (const std::string& name : names) syllable.AddPhoneme({name, IsVowel(name) ? kVowelType : kConsonantType});
    }
    // A pronunciation already on the word is kept, so parsing a dictionary entry does not
    // overwrite it.
    if (word.FindAttribute(kPronunciation) == nullptr) word.SetAttribute(kPronunciation, pronunciation);
    return true;
}

// The first candidate whose "LIAISON" value fits the context wins at once. Failing that, the last
// candidate without the attribute is used, and then, if allowed, the first of the list. With A
// unmarked and B marked true, a liaison context picks B and any other picks A.
bool FrenchPronunciationAnalyzer::SelectCandidate(const WordDictionary::CandidateList& candidates, bool liaisonContext,
                                                  StructuredText::Word& word, bool fallbackAllowed) const {
    if (candidates.GetSize() == 0) return false;
    bool haveUnmarked = false;
    std::string unmarked;
    for (uint64_t i = 0; i < candidates.GetSize(); ++i) {
        const WordDictionary::Candidate candidate = candidates.GetCandidate(i);
        const std::string liaison = candidate.GetAttribute(kLiaison);
        if (liaison.empty()) {
            haveUnmarked = true;
            unmarked = candidate.GetPronunciation();
        } else if (liaisonContext ? IsTrueString(liaison) : IsFalseString(liaison)) {
            return ParsePronunciation(candidate.GetPronunciation(), word);
        }
    }
    if (haveUnmarked) return ParsePronunciation(unmarked, word);
    if (fallbackAllowed) return ParsePronunciation(candidates.GetCandidate(0).GetPronunciation(), word);
    return false;
}

bool FrenchPronunciationAnalyzer::LookUpWord(uint64_t wordId, bool liaisonContext, StructuredText::Word& word) const {
    if (wordId == 0) return false;
    // No fallback here: a user entry marked solely for the opposite context gives way to the
    // system dictionary, where the first candidate is accepted as a last resort.
    if (SelectCandidate(userDictionary_.GetCandidateList(wordId), liaisonContext, word, false)) return true;
    return SelectCandidate(systemDictionary_.GetCandidateList(wordId), liaisonContext, word, true);
}

bool FrenchPronunciationAnalyzer::AllowsLiaison(uint64_t wordId) const {
    if (wordId == 0) return false;
    // A true liaison in either dictionary is enough, even if LookUpWord would pick its candidate
    // from the other one.
    return userDictionary_.GetCandidateList(wordId).HasTrueLiaison() ||
           systemDictionary_.GetCandidateList(wordId).HasTrueLiaison();
}

bool FrenchPronunciationAnalyzer::AnalyzeUnknownWord(const std::string& text, const StringConverter& lowerCase,
                                                     bool liaisonContext, StructuredText::Word& word) const {
    if (unknownWords_.Analyze(text, lowerCase, liaisonContext, kWholeWordBandWidth, word)) return true;

    // Long words are decoded in nearly equal pieces; a piece the network
    // rejects is halved until it is a single character.
    std::vector<std::string> pieces;
    const uint64_t characters = CountUtf8Characters(text);
    if (characters <= kMaxPieceCharacters) {
        pieces.push_back(text);
    } else {
        // 50 characters give 2 cuts and a length of 16, so the pieces have 16, 16 and 18
        // characters; the last one takes the remainder.
        const uint64_t cuts = characters / kMaxPieceCharacters;
        const uint64_t length = characters / (cuts + 1);
        uint64_t start = 0;
        for (uint64_t i = 0; i < cuts; ++i) {
            const uint64_t end = GetUtf8ByteIdx(text, length, start);
            pieces.push_back(text.substr(start, end - start));
            start = end;
        }
        pieces.push_back(text.substr(start));
    }
    for (size_t i = 0; i < pieces.size();) {
        // The last piece alone borders on the next word and gets the caller's context; a piece
        // with more of the word behind it is analysed as in liaison. This is worked out anew after
        // each halving, since the first half is then no longer last.
        const bool context = i + 1 == pieces.size() ? liaisonContext : true;
        if (unknownWords_.Analyze(pieces[i], lowerCase, context, kPieceBandWidth, word)) {
            ++i;
            continue;
        }
        const uint64_t count = CountUtf8Characters(pieces[i]);
        // A single character cannot be halved, so its rejection fails the whole word.
        if (count < 2) return false;
        const uint64_t half = GetUtf8ByteIdx(pieces[i], count / 2, 0);
        // The second half is copied out before the first is shortened, or its text would be lost.
        // The index stays put, so the first half is tried next; 5 characters split into 2 and 3.
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, pieces[i].substr(half));
        pieces[i].resize(half);
    }
    return true;
}

const std::string* FrenchPronunciationAnalyzer::FindElision(const std::string& written) const {
    for (const auto& elision : elisions_) {
        // The comparison is exact, so a capital "L" needs an entry of its own. The returned
        // pointer refers into elisions_ and does not survive a change to that list.
        if (elision.first == written) return &elision.second;
    }
    return nullptr;
}

bool FrenchPronunciationAnalyzer::AnalyzeWord(StructuredText::Word& word, const StringConverter& lowerCase,
                                              bool liaisonContext) const {
    const std::string given = word.GetAttribute(kPronunciation);
    // A given pronunciation that cannot be parsed adds nothing, and the word goes on to the
    // dictionaries.
    if (!given.empty() && ParsePronunciation(given, word)) return true;

    if (!LookUpWord(word.GetWordId(), liaisonContext, word)) {
        const std::vector<StructuredText::SubWord>& subWords = word.GetSubWords();
        std::string elided;
        size_t elidedAt = 0;
        for (size_t i = 0; i < subWords.size(); ++i) {
            if (i + 1 < subWords.size() && subWords[i + 1].text == "'") {
                if (const std::string* phoneme = FindElision(subWords[i].text)) {
                    elided = *phoneme;
                    // Remembers where the next part's syllables will start. For "l", "'", "ami"
                    // this is 0: the apostrophe adds no syllable unless a dictionary gives it one,
                    // then "ami" does and the elided phoneme goes to the front of its first
                    // syllable.
                    elidedAt = word.GetSyllables().size();
                    continue;
                }
            }
            // Earlier parts are followed by more of the same word, so the next word's opening
            // sound concerns the last part alone.
            const bool context = i + 1 == subWords.size() ? liaisonContext : false;
            if (!LookUpWord(subWords[i].wordId, context, word) && HasWordByte(subWords[i].text)) {
                // The result is not checked: a part that cannot be analysed does not fail the
                // word, which may end up without syllables.
                AnalyzeUnknownWord(subWords[i].text, lowerCase, context, word);
            }
            if (!elided.empty() && word.GetSyllables().size() > elidedAt) {
                auto& phonemes = word.GetSyllables()[elidedAt].phonemes;
                phonemes.insert(phonemes.begin(), StructuredText::Phoneme(elided, kConsonantType));
                elided.clear();
            }
        }
    }
    std::vector<StructuredText::Syllable>& syllables = word.GetSyllables();
    // Runs after all parts are in, so the first syllable of a later sub-word also counts as
    // continuing the word.
    for (size_t i = 0; i < syllables.size(); ++i) {
        if (i == 0) {
            ClearContinuingFromPrev(syllables[i]);
        } else {
            SetContinuingFromPrev(syllables[i]);
        }
    }
    return true;
}

bool FrenchPronunciationAnalyzer::KeepsLiaisonContext(const StructuredText::Word& word, bool firstOrdinaryWord,
                                                      const StringConverter& lowerCase) const {
    if (AllowsLiaison(word.GetWordId())) return true;
    const std::vector<StructuredText::SubWord>& subWords = word.GetSubWords();
    // Searches from the end, past parts made of joiners, because the last pronounceable part is
    // the one that meets the next word. Its answer alone counts, hence the break.
    for (auto sub = subWords.rbegin(); sub != subWords.rend(); ++sub) {
        if (!HasWordByte(sub->text)) continue;
        if (AllowsLiaison(sub->wordId)) return true;
        break;
    }
    // Capitals (beyond the first letter of the text) block a liaison the
    // dictionary does not ask for.
    std::string checked = word.GetText();
    // The first word may carry a capital just for opening the text: "Les" is checked as "es" and
    // passes, while "ONU" is checked as "NU" and is still blocked.
    if (firstOrdinaryWord) checked.erase(0, GetClampedCharLength(charRange_, checked, 0));
    return lowerCase.Convert(checked) == checked;
}

bool FrenchPronunciationAnalyzer::Analyze(StructuredText& text, const StringConverter& lowerCase) const {
    StructuredText::DataManager& words = text.GetDataManager();
    // Stays at the word count when the text holds nothing but marks, an index the loop below does
    // not reach.
    uint64_t firstOrdinary = words.GetWordCount();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        if (!words.GetWord(i)->IsMark()) {
            firstOrdinary = i;
            break;
        }
    }
    bool context = false;
    for (uint64_t index = words.GetWordCount(); index-- > 0;) {
        StructuredText::Word& word = *words.GetWord(index);
        word.GetSyllables().clear();
        // A phrase end after this word or mark cuts the link to what follows.
        bool liaison = context && !words.IsEndOfPhrase(index, StructuredText::kAcousticPhrase);
        if (word.IsMark()) {
            std::string trimmed = word.GetText();
            TrimString(trimmed);
            // A blank mark hands the context on to the word before it, while visible punctuation
            // stops it. In "les", " ", "amis" the opening vowel of "amis" thus reaches "les".
            context = trimmed.empty() ? liaison : false;
            continue;
        }
        if (liaison) liaison = KeepsLiaisonContext(word, index == firstOrdinary, lowerCase);
        if (!AnalyzeWord(word, lowerCase, liaison)) return false;
        // Read after the word's own analysis, elided consonants included. A word left without
        // phonemes gives the one before it no liaison.
        context = !word.GetSyllables().empty() && !word.GetSyllables().front().phonemes.empty() &&
                  IsVowelOrSemivowel(word.GetSyllables().front().phonemes.front().name);
    }
    // A separate pass, so the copy picks up the continuing numbers as AnalyzeWord left them.
    for (uint64_t index = 0; index < words.GetWordCount(); ++index) {
        for (StructuredText::Syllable& syllable : words.GetWord(index)->GetSyllables()) {
            syllable.SetAttribute(kLangDependentFlag, syllable.GetAttribute(kContinuingFromPrev));
        }
    }
    return true;
}

}  // namespace nwsinger2
