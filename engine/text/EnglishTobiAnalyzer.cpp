/*
 * Labels the acoustic phrases of a text by turning them into one sequence of feature rows for a
 * CRF. MakeFeatureRows reads the marks and the tags already stored on the words, so tagging and
 * phrase splitting must be done before Analyze runs. Analyze then writes the labels back by index,
 * which works because row i describes acoustic phrase i.
 */
#include "engine/text/EnglishTobiAnalyzer.h"

#include <stdexcept>

namespace nwsinger2 {

namespace {

// Stands for a position the phrase has no word for, unlike "none", which is a word with no listed
// mark after it.
constexpr const char* kUnset = "-";
constexpr size_t kEdgeWords = 5;
constexpr size_t kPunctuationColumn = 0;
constexpr size_t kDetailedPosColumn = 10;
constexpr size_t kPosColumn = 20;
constexpr size_t kWordClassColumn = 30;
constexpr size_t kWordCountColumn = 40;
// Each group of ten columns: positions 0-4 from the left, then 4-0 from the right.
constexpr size_t kGroupWidth = 10;

// The first test that the joined texts of the marks after a word pass.
std::string GetPunctuationLabel(const StructuredText::DataManager& words, uint64_t index) {
    // The marks are joined first, so the order of the table decides and not the order in the text:
    // both "?!" and "!?" give "question", and ",." gives "period".
    std::string marks;
    for (uint64_t i = index + 1; i < words.GetWordCount() && words.GetWord(i)->IsMark(); ++i) {
        marks += words.GetWord(i)->GetText();
    }
    const struct {
        char mark;
        const char* label;
    } labels[] = {{'?', "question"}, {'!', "exclamation"}, {'.', "period"}, {',', "comma"}, {';', "semi-colon"}};
    for (const auto& label : labels) {
        if (marks.find(label.mark) != std::string::npos) return label.label;
    }
    return "none";
}

void FillColumns(CrfModel::Row& row, size_t offset, const StructuredText::DataManager& words, uint64_t index) {
    const StructuredText::Word& word = *words.GetWord(index);
    row[kPunctuationColumn + offset] = GetPunctuationLabel(words, index);
    row[kDetailedPosColumn + offset] = word.GetAttribute("_detailed_pos");
    row[kPosColumn + offset] = word.GetAttribute("pos");
    row[kWordClassColumn + offset] = word.GetAttribute("_word_class");
}

}  // namespace

bool EnglishTobiAnalyzer::Load(IInputStream& stream) {
    Clear();
    return classifier_.Load(stream);
}

std::vector<CrfModel::Row> EnglishTobiAnalyzer::MakeFeatureRows(const StructuredText& text) {
    const StructuredText::DataManager& words = text.GetDataManager();
    const uint64_t phraseCount = words.GetPhraseCount(StructuredText::kAcousticPhrase);
    std::vector<CrfModel::Row> rows(phraseCount, CrfModel::Row(kFeatureCount, kUnset));
    // Words that are not marks, per phrase.
    std::vector<uint64_t> counts(phraseCount, 0);
    // Counted in a pass of its own because a word's distance from the right end needs the phrase's
    // total.
    for (uint64_t i = 0, phrase = 0; i < words.GetWordCount(); ++i) {
        if (!words.GetWord(i)->IsMark()) ++counts[phrase];
        if (words.IsEndOfPhrase(i, StructuredText::kAcousticPhrase)) ++phrase;
    }
    uint64_t phrase = 0;
    uint64_t left = 0;
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        const uint64_t count = counts[phrase];
        if (!words.GetWord(i)->IsMark()) {
            if (left >= count) throw std::logic_error("GetPositionFromLeft() index or number is wrong.");
            // A word of a short phrase fills columns from both sides. In a phrase of three, the
            // middle word has left 1 and right 1 and goes to offsets 1 and 8 of each group, while
            // offsets 3 to 6 stay "-".
            const uint64_t right = count - left - 1;
            if (left < kEdgeWords) FillColumns(rows[phrase], left, words, i);
            if (right < kEdgeWords) FillColumns(rows[phrase], kGroupWidth - 1 - right, words, i);
            ++left;
        }
        if (words.IsEndOfPhrase(i, StructuredText::kAcousticPhrase)) {
            rows[phrase][kWordCountColumn] = std::to_string(count);
            ++phrase;
            left = 0;
        }
    }
    return rows;
}

bool EnglishTobiAnalyzer::Analyze(StructuredText& text) {
    const std::vector<CrfModel::Row> rows = MakeFeatureRows(text);
    std::vector<std::string> labels;
    if (!classifier_.estimate(rows, labels)) return false;
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < rows.size() && i < labels.size(); ++i) {
        StructuredText::Phrase& phrase = *words.GetAcousticPhrase(i);
        // A label set beforehand wins, and its "_lang_dependent_attr1" is left alone too. The
        // phrase still has a row, which keeps rows and phrases aligned.
        if (!phrase.GetAttribute("_tobi").empty()) continue;
        phrase.SetAttribute("_tobi", labels[i]);
        phrase.SetAttribute("_lang_dependent_attr1", labels[i]);
    }
    return true;
}

}  // namespace nwsinger2
