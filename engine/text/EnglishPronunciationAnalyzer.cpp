/*
 * Fills in the syllables of the ordinary words and then derives stress and phoneme types from
 * them. A given pronunciation or a dictionary entry is text that the parser cuts up and appends to
 * the word, while the unknown-word analyser is handed the word itself. The digit pass must come
 * last, since it strips the stress digits from the names and replaces the placeholder type "xx"
 * that the parser sets.
 */
#include "engine/text/EnglishPronunciationAnalyzer.h"

#include <vector>

#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

// The pieces of text between runs of the separator.
std::vector<std::string> Tokenize(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t position = 0;
    while (position < text.size()) {
        // Skipping a whole run of separators means no empty piece arises: "a||b|" cut at "|" gives
        // "a" and "b".
        const size_t start = text.find_first_not_of(separator, position);
        if (start == std::string::npos) break;
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(start, end - start));
        position = end;
    }
    return pieces;
}

// Removes every occurrence of the digit; true when there was one.
bool RemoveDigit(std::string& name, char digit) {
    const size_t before = name.size();
    std::string kept;
    for (char c : name) {
        if (c != digit) kept += c;
    }
    name.swap(kept);
    return name.size() != before;
}

}  // namespace

// Run this once per set of parsed syllables: the digits are gone afterwards, so a second pass
// would class the phonemes as consonants and set the stress to 0.
void EnglishDependentFlagAnalyzer::Analyze(StructuredText::Word& word) const {
    for (StructuredText::Syllable& syllable : word.GetSyllables()) {
        uint32_t stress = 0;
        for (StructuredText::Phoneme& phoneme : syllable.phonemes) {
            if (phoneme.name.empty()) continue;
            bool digit = RemoveDigit(phoneme.name, '0');
            if (RemoveDigit(phoneme.name, '1')) {
                // Digit 1 sets both bits (3), digit 2 only the low one (1), and digit 0 none,
                // though it still marks a vowel. The bits are joined over the syllable, so a 1
                // outweighs a 2 in it.
                stress |= 3;
                digit = true;
            }
            if (RemoveDigit(phoneme.name, '2')) {
                stress |= 1;
                digit = true;
            }
            phoneme.type = digit ? "v" : "c";
        }
        const std::string value = std::to_string(stress);
        syllable.SetAttribute("_stress_accent", value);
        syllable.SetAttribute("_lang_dependent_flag", value);
        syllable.SetAttribute("_lang_dependent_attr1", (stress & 1) != 0 ? "1" : "0");
        syllable.SetAttribute("_lang_dependent_attr2", (stress & 2) != 0 ? "1" : "0");
    }
}

bool EnglishPronunciationAnalyzer::Analyze(StructuredText& text) const {
    StructuredText::DataManager& words = text.GetDataManager();
    const EnglishDependentFlagAnalyzer flags;
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        if (word.IsMark()) continue;
        // The parser appends, so syllables from an earlier run have to go first.
        word.GetSyllables().clear();
        const std::string& given = word.GetAttribute("pronunciation");
        bool done = !given.empty() && ParsePronunciation(given, word);
        const std::string pos = word.GetAttribute("pos");
        if (!done) done = LookUpWord(word.GetWordId(), pos, word);
        if (!done) {
            // The pieces are copied out, so that changes to the word inside the loop cannot
            // disturb it.
            const std::vector<StructuredText::SubWord> pieces = word.GetSubWords();
            for (const StructuredText::SubWord& piece : pieces) {
                // Each piece is settled by itself, so one word can mix dictionary syllables with
                // those of the unknown-word analyser.
                if (!LookUpWord(piece.wordId, pos, word)) unknownWords_.AnalyzeWord(piece.text, word);
            }
        }
        flags.Analyze(word);
    }
    return true;
}

bool EnglishPronunciationAnalyzer::LookUpWord(uint64_t wordId, const std::string& pos,
                                              StructuredText::Word& word) const {
    if (wordId == 0) return false;
    // The user dictionary wins only with a candidate of the same "POS" or one without any. The
    // system dictionary, asked last, may also fall back on its first candidate whatever its "POS".
    if (SelectCandidate(userDictionary_.GetCandidateList(wordId), pos, word, false)) return true;
    return SelectCandidate(systemDictionary_.GetCandidateList(wordId), pos, word, true);
}

// An equal "POS" ends the search at once. Otherwise the last candidate without a "POS" is taken,
// as each one overwrites the one before: with candidates tagged A, untagged, untagged and a pos of
// B, the third is used. Only then does the fallback count.
bool EnglishPronunciationAnalyzer::SelectCandidate(const WordDictionary::CandidateList& candidates,
                                                   const std::string& pos, StructuredText::Word& word, bool fallback) {
    if (candidates.GetSize() == 0) return false;
    bool haveUntagged = false;
    std::string untagged;
    for (uint64_t k = 0; k < candidates.GetSize(); ++k) {
        const WordDictionary::Candidate candidate = candidates.GetCandidate(k);
        const std::string candidatePos = candidate.GetAttribute("POS");
        // The test for empty keeps a word without a "pos" from matching the first untagged
        // candidate here; those are weighed after the loop.
        if (!candidatePos.empty() && candidatePos == pos) {
            return ParsePronunciation(candidate.GetPronunciation(), word);
        }
        if (candidatePos.empty()) {
            haveUntagged = true;
            untagged = candidate.GetPronunciation();
        }
    }
    if (haveUntagged) return ParsePronunciation(untagged, word);
    if (fallback) return ParsePronunciation(candidates.GetCandidate(0).GetPronunciation(), word);
    return false;
}

// "hh,ah0|l,ow1" gives two syllables of two phonemes, with the digits still in the names. An empty
// text has no pieces, so it succeeds without adding a syllable.
bool EnglishPronunciationAnalyzer::ParsePronunciation(const std::string& pronunciation, StructuredText::Word& word) {
    for (const std::string& syllableText : Tokenize(pronunciation, '|')) {
        StructuredText::Syllable syllable;
        for (std::string name : Tokenize(syllableText, ',')) {
            TrimString(name);
            if (name.empty()) return false;
            syllable.AddPhoneme(StructuredText::Phoneme(name, "xx"));
        }
        word.GetSyllables().push_back(syllable);
    }
    return true;
}

}  // namespace nwsinger2
