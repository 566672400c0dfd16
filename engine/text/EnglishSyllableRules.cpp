/*
 * Linking and flapping rewrite phonemes by their neighbours, and rely on the types and stress that
 * the pronunciation step leaves in the syllables, so they must run after it. The two Reflect
 * methods go the other way: they carry the result of a word boundary estimation back into the
 * text, pairing its phoneme lists with the words that are not marks by position. Words with a
 * "pronunciation" of their own keep their phonemes in all of these steps.
 */
#include "engine/text/EnglishTextAnalyzer.h"

#include <exception>
#include <stdexcept>

#include "engine/core/StringHelpers.h"
#include "engine/text/SyllableBoundaries.h"

// The analyser's rules on single words, syllables and phonemes: syllable
// boundaries of a written word, non-rhotic linking and flapping.

namespace nwsinger2 {

namespace {

// A piece of a "SYLLABLE" value: "-" then digits or digits only.
bool ParseSyllableEnd(const std::string& piece, int64_t& value) {
    if (piece.empty() || piece == "-" || !IsIntegerString(piece)) return false;
    try {
        // Digits that do not fit into 64 bits make stoll throw, which counts as a malformed piece
        // like the others.
        value = std::stoll(piece);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Length callback for the shared helpers that gives 1 for each position, whatever the text there,
// so that a two-byte letter counts as 2.
uint64_t ByteLength(const std::string&, uint64_t) {
    return 1;
}

// The enumerators index kFlapTable, left class as row and right class as column, so their order
// and the table must change together.
enum LeftClass { kLeftNone, kLeftStressed, kLeftUnstressed, kLeftRColoured, kLeftN, kLeftOther };
enum RightClass { kRightNone, kRightStressedAcross, kRightStressed, kRightUnstressed, kRightL, kRightOther };

// 1 means flap. After a stressed vowel (row 1) a "t" flaps before an unstressed vowel (column 3),
// but before a stressed one only across a word boundary (column 1, not 2). After "n" (row 4) an
// unstressed vowel does not flap it. Row 0 and column 0 are all zero, so a missing neighbour on
// either side rules flapping out.
constexpr double kFlapTable[6][6] = {
    {0, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 1, 0}, {0, 1, 0, 1, 1, 0},
    {0, 1, 0, 1, 1, 0}, {0, 1, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0},
};

// Reads the number written by EnglishDependentFlagAnalyzer: 3, from digit 1, counts as stressed,
// while 1, from digit 2, does not. A missing value counts as 0.
bool IsStressed(const StructuredText::Syllable& syllable) {
    const std::string& accent = syllable.GetAttribute("_stress_accent");
    const uint64_t value = accent.empty() ? 0 : std::stoull(accent);
    return (value & 2) != 0;
}

}  // namespace

// Hands the shared search the parts that belong to this language: the dictionary look-up, the
// lower-cased spelling and the estimate by the syllable model. The callbacks hold boundaries by
// reference, so they must not be kept beyond this call.
bool EnglishTextAnalyzer::Separate(const std::string& text, std::vector<uint64_t>& boundaries) {
    return SeparateSyllables(
        text, userDictionary_, systemDictionary_,
        [&](const WordDictionary& dictionary, const std::string& word) {
            return LookupSyllableBoundaries(dictionary, word, boundaries);
        },
        [](const std::string& word) {
            std::string lowered = word;
            ToLower(lowered);
            return lowered;
        },
        [&](const std::string& word) { return GetSyllableBoundaries(word, boundaries); });
}

bool EnglishTextAnalyzer::LookupSyllableBoundaries(const WordDictionary& dictionary, const std::string& text,
                                                   std::vector<uint64_t>& boundaries) const {
    // Syllable ends count bytes.
    return GetDictionarySyllableCounts(dictionary, wordIds_, charReplacer_, text, ByteLength, ParseSyllableEnd,
                                       boundaries);
}

bool EnglishTextAnalyzer::GetSyllableBoundaries(const std::string& text, std::vector<uint64_t>& boundaries) {
    return EstimateSyllableCounts(syllableCrf_, charReplacer_, text, ByteLength,
                                  "EnglishTextAnalyzer::GetSyllableBoundaries()", boundaries);
}

// Rewrites the end of a word's last syllable unless the next word starts with a vowel, before
// which the ending is kept. Rules are found by the last phoneme name and were sorted longest first
// at loading, so the first fit is the most specific. A pattern "aa, r" with replacement "aa" turns
// k, aa, r into k, aa. A pattern longer than the last syllable does not match, as earlier
// syllables are not looked at.
bool EnglishTextAnalyzer::ApplyNonRhoticLinking(StructuredText& text) const {
    if (nonRhoticRules_.empty()) return true;
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        if (word.IsMark() || word.FindAttribute("pronunciation") != nullptr) continue;
        if (word.GetSyllables().empty() || word.GetSyllables().back().phonemes.empty()) continue;
        const StructuredText::Phoneme* next = text.GetNextWordFirstPhoneme(i);
        if (next != nullptr && next->type == "v") continue;
        std::vector<StructuredText::Phoneme>& phonemes = word.GetSyllables().back().phonemes;
        const auto rules = nonRhoticRules_.find(phonemes.back().name);
        if (rules == nonRhoticRules_.end()) continue;
        for (const NonRhoticRule& rule : rules->second) {
            const size_t n = rule.pattern.size();
            if (n > phonemes.size()) continue;
            const size_t from = phonemes.size() - n;
            bool matches = true;
            for (size_t k = 0; k < n && matches; ++k) matches = phonemes[from + k].name == rule.pattern[k];
            if (!matches) continue;
            // Loading refuses a replacement longer than its pattern, so these writes stay inside
            // the syllable and the resize below can only shorten it.
            for (size_t k = 0; k < rule.replacement.size(); ++k) {
                phonemes[from + k].name = rule.replacement[k].name;
                phonemes[from + k].type = rule.replacement[k].type;
            }
            phonemes.resize(from + rule.replacement.size());
            // A rule can delete every phoneme of the syllable, which is then dropped. That ends
            // the life of the phonemes reference, so the rule loop must be left right after.
            if (phonemes.empty()) word.GetSyllables().pop_back();
            break;
        }
    }
    return true;
}

// Renames "t" to "tt" and "d" to "dd" where the classes of both neighbours allow it. Working in
// place is harmless to the phonemes that follow, since a renamed "tt" on the left falls into the
// same class as "t".
void EnglishTextAnalyzer::ApplyFlapping(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        if (word.IsMark() || word.FindAttribute("pronunciation") != nullptr) continue;
        // Without a connected next word, the last phoneme of the word has no right neighbour and
        // is left as it is.
        const StructuredText::Word* nextWord = text.GetNextConnectedWord(i);
        std::vector<StructuredText::Syllable>& syllables = word.GetSyllables();
        for (size_t s = 0; s < syllables.size(); ++s) {
            std::vector<StructuredText::Phoneme>& phonemes = syllables[s].phonemes;
            for (size_t j = 0; j < phonemes.size(); ++j) {
                if (phonemes[j].name != "t" && phonemes[j].name != "d") continue;
                const StructuredText::Phoneme* left = nullptr;
                const StructuredText::Syllable* leftSyllable = nullptr;
                if (j > 0) {
                    left = &phonemes[j - 1];
                    leftSyllable = &syllables[s];
                } else if (s > 0 && !syllables[s - 1].phonemes.empty()) {
                    // The left neighbour may come from the syllable before, but not from the word
                    // before, so a phoneme that starts the word is not flapped.
                    left = &syllables[s - 1].phonemes.back();
                    leftSyllable = &syllables[s - 1];
                }
                const StructuredText::Phoneme* right = nullptr;
                const StructuredText::Syllable* rightSyllable = nullptr;
                // Tells a stressed vowel in the next word from one in the same word, which the
                // table treats differently.
                const bool wordFinal = s + 1 == syllables.size() && j + 1 == phonemes.size();
                if (j + 1 < phonemes.size()) {
                    right = &phonemes[j + 1];
                    rightSyllable = &syllables[s];
                } else if (s + 1 < syllables.size()) {
                    if (!syllables[s + 1].phonemes.empty()) {
                        right = &syllables[s + 1].phonemes.front();
                        rightSyllable = &syllables[s + 1];
                    }
                } else if (nextWord != nullptr && !nextWord->GetSyllables().empty() &&
                           !nextWord->GetSyllables().front().phonemes.empty()) {
                    right = &nextWord->GetSyllables().front().phonemes.front();
                    rightSyllable = &nextWord->GetSyllables().front();
                }
                LeftClass leftClass = kLeftNone;
                if (left != nullptr) {
                    // "axr" and "er" have the vowel type but are kept out here, so that they share
                    // a class with "r" below.
                    if (left->type == "v" && left->name != "axr" && left->name != "er") {
                        leftClass = IsStressed(*leftSyllable) ? kLeftStressed : kLeftUnstressed;
                    } else if (left->name == "axr" || left->name == "er" || left->name == "r") {
                        leftClass = kLeftRColoured;
                    } else {
                        leftClass = left->name == "n" ? kLeftN : kLeftOther;
                    }
                }
                RightClass rightClass = kRightNone;
                if (right != nullptr) {
                    if (right->type != "v") {
                        rightClass = right->name == "l" ? kRightL : kRightOther;
                    } else if (IsStressed(*rightSyllable)) {
                        rightClass = wordFinal ? kRightStressedAcross : kRightStressed;
                    } else {
                        rightClass = kRightUnstressed;
                    }
                }
                if (kFlapTable[leftClass][rightClass] >= 0.5) phonemes[j].name = phonemes[j].name == "t" ? "tt" : "dd";
            }
        }
    }
}

// The order counts: plain form first, flapped form second. Callers that accept both directions ask
// twice.
bool EnglishTextAnalyzer::IsFlapPair(const std::string& a, const std::string& b) {
    return (a == "t" && b == "tt") || (a == "d" && b == "dd");
}

// Sets "_connectable_to_next" to "off" where the sung list still ends in the word's own last
// phoneme. Own k, ae, t with sung k, ae, tt qualifies, as the flapped form is accepted; sung k, ae
// is shorter than the word and changes nothing. A value already there is kept.
void EnglishTextAnalyzer::ReflectLinkingOff(const WordBoundaryEstimator::Result& result, StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    uint64_t list = 0;
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        if (word.IsMark()) continue;
        // Lists exist only for words that are not marks, so list falls behind i by one for each
        // mark passed. When the lists run out this throws, and words before that point may already
        // have been changed.
        if (list >= result.GetSize()) throw std::logic_error("ReflectLinkingOff() Numbers of words are different.");
        const std::vector<std::string>& sung = result.GetPhonemeList(list++);
        std::vector<std::string> own;
        word.GetPhonemeNames(own);
        if (own.empty() || sung.size() < own.size()) continue;
        if (sung.back() != own.back() && !IsFlapPair(own.back(), sung.back())) continue;
        // The word's own last phoneme is sung before the boundary: it does
        // not run into the next word.
        if (word.GetAttribute("_connectable_to_next").empty()) word.SetAttribute("_connectable_to_next", "off");
    }
}

// Takes over only differences between plain and flapped forms, in both directions: own t, ae, d
// with sung d, ae, dd becomes t, ae, dd. Equal lengths are required because phonemes are compared
// index by index.
void EnglishTextAnalyzer::ReflectFlapping(const WordBoundaryEstimator::Result& result, StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    uint64_t list = 0;
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        if (word.IsMark()) continue;
        if (list >= result.GetSize()) throw std::logic_error("ReflectFlapping() Numbers of words are different.");
        const std::vector<std::string>& sung = result.GetPhonemeList(list++);
        std::vector<std::string> own;
        word.GetPhonemeNames(own);
        if (own.size() != sung.size()) continue;
        for (size_t k = 0; k < own.size(); ++k) {
            if (IsFlapPair(own[k], sung[k]) || IsFlapPair(sung[k], own[k])) own[k] = sung[k];
        }
        // Tested only after the word's list was taken, so that the words behind it stay paired
        // with their own lists.
        if (word.FindAttribute("pronunciation") != nullptr) continue;
        // own is flat over the word, so k runs on across the syllables and must not restart with
        // each one. This relies on GetPhonemeNames listing the phonemes in syllable order.
        size_t k = 0;
        for (StructuredText::Syllable& syllable : word.GetSyllables()) {
            for (StructuredText::Phoneme& phoneme : syllable.phonemes) phoneme.name = own[k++];
        }
    }
}

}  // namespace nwsinger2
