/*
 * Adjusts the phonemes where two connected words meet, following rules from the configuration.
 * Load turns each rule into a pair of word ids and a phoneme table; Apply then walks the text from
 * left to right and tries the rules in their configured order until one applies. Changes are made
 * in place, so a later pair sees the phonemes an earlier pair has left.
 */
#include "engine/text/LinkingConverter.h"

#include <string>
#include <vector>

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kLinkingRules = "LINKING_RULES";
constexpr const char* kAnyWord = "*";
constexpr const char* kPronunciation = "pronunciation";

uint64_t ToWordId(const std::string& piece, IStringIdMapper& wordIds) {
    // Id 0 is the wildcard that ConversionRule::Matches accepts for any word. Other words are
    // added to the shared mapper, so that their ids can be compared with those in the text.
    return piece == kAnyWord ? 0 : wordIds.Add(piece);
}

// Applies a new name to the phoneme at the meeting point; an empty name
// deletes it, or its syllable when it stands alone there and the word keeps
// another syllable.
void Rewrite(StructuredText::Word& word, bool atEnd, const std::string& name) {
    // Both the syllable list and the chosen syllable must be non-empty; ConversionRule::Apply
    // looks for the two phonemes before calling this.
    std::vector<StructuredText::Syllable>& syllables = word.GetSyllables();
    StructuredText::Syllable& syllable = atEnd ? syllables.back() : syllables.front();
    std::vector<StructuredText::Phoneme>& phonemes = syllable.phonemes;
    if (!name.empty()) {
        (atEnd ? phonemes.back() : phonemes.front()).name = name;
        return;
    }
    // With an empty name at the end, the syllables [l e][z] become [l e]. A word whose only
    // phoneme is z keeps it, so a deletion never empties a word.
    if (phonemes.size() > 1) {
        phonemes.erase(atEnd ? phonemes.end() - 1 : phonemes.begin());
    } else if (syllables.size() > 1) {
        syllables.erase(atEnd ? syllables.end() - 1 : syllables.begin());
    }
}

uint64_t LeftWordId(const StructuredText::Word& word) {
    // The sub-word nearest the meeting point decides: with the sub-words "grand" and "père", the
    // left side of a pair uses "père" and the right side uses "grand".
    return word.GetSubWords().empty() ? word.GetWordId() : word.GetSubWords().back().wordId;
}

uint64_t RightWordId(const StructuredText::Word& word) {
    return word.GetSubWords().empty() ? word.GetWordId() : word.GetSubWords().front().wordId;
}

}  // namespace

bool ConversionRule::Matches(uint64_t leftWordId, uint64_t rightWordId) const {
    return (leftWordId_ == 0 || leftWordId_ == leftWordId) && (rightWordId_ == 0 || rightWordId_ == rightWordId);
}

bool ConversionRule::Apply(StructuredText::Word& left, bool leftFree, StructuredText::Word& right,
                           bool rightFree) const {
    const StructuredText::Phoneme* last = left.GetLastPhoneme();
    const StructuredText::Phoneme* first = right.GetFirstPhoneme();
    if (last == nullptr || first == nullptr) return false;
    // The two phonemes are looked up as a pair, so the table can make a change on one side depend
    // on the other.
    const PhonemeConverter::PhonemePair* replacement = converter_.Find({last->name, first->name});
    if (replacement == nullptr) return false;
    const PhonemeConverter::PhonemePair names = *replacement;
    if (leftFree) Rewrite(left, true, names.first);
    if (rightFree) Rewrite(right, false, names.second);
    // True even when neither side was free to change: the rule still counts as applied and ends
    // the search for this pair.
    return true;
}

bool LinkingConverter::Load(const Configuration& configuration, IStringIdMapper& wordIds) {
    Clear();
    std::vector<std::string> entries;
    StringTokenizer tokens(configuration.Get(kLinkingRules), ";", false, &entries);
    for (const std::string& entry : entries) {
        std::vector<std::string> parts;
        StringTokenizer partTokens(entry, ":", false, &parts);
        // An entry has the form "left,right:KEY". In "les,*:KEY" the left word gets its own id,
        // the right one becomes 0, and the phoneme table is the configuration value under KEY.
        if (parts.size() != 2) return false;
        std::vector<std::string> words;
        StringTokenizer wordTokens(parts[0], ",", false, &words);
        if (words.size() != 2) return false;
        for (std::string& word : words) {
            TrimString(word);
            if (word.empty()) return false;
        }
        // Unlike the words, the key is passed on untrimmed, so blanks around it are part of the
        // name.
        const std::string& table = configuration.Get(parts[1]);
        if (table.empty()) return false;
        auto rule = std::make_unique<ConversionRule>(ToWordId(words[0], wordIds), ToWordId(words[1], wordIds));
        if (!rule->Load(table)) return false;
        // The position in the list is the priority, since Apply takes the first rule that
        // succeeds.
        rules_.push_back(std::move(rule));
    }
    return true;
}

bool LinkingConverter::Apply(StructuredText& text) const {
    StructuredText::DataManager& words = text.GetDataManager();
    if (words.GetWordCount() < 2) return true;
    for (uint64_t i = 0; i + 1 < words.GetWordCount(); ++i) {
        StructuredText::Word& left = *words.GetWord(i);
        if (left.IsMark()) continue;
        StructuredText::Word* right = text.GetNextConnectedWord(i);
        if (right == nullptr) continue;
        // A word with this attribute keeps its phonemes, but they still take part in the look-up
        // and can change its neighbour.
        const bool leftFree = left.FindAttribute(kPronunciation) == nullptr;
        const bool rightFree = right->FindAttribute(kPronunciation) == nullptr;
        const uint64_t leftId = LeftWordId(left);
        const uint64_t rightId = RightWordId(*right);
        for (const auto& rule : rules_) {
            // A rule whose words match but whose table lacks the phoneme pair returns false, and
            // the next rule gets its turn.
            if (rule->Matches(leftId, rightId) && rule->Apply(left, leftFree, *right, rightFree)) break;
        }
    }
    return true;
}

}  // namespace nwsinger2
