/*
 * Checks an analyzer that gives acoustic phrases a ToBI label from a CRF model. Fill builds words
 * and phrases from a short description, MakeFeatureRows turns each phrase into one row of
 * features, and Analyze has the loaded model label the rows and stores the results on the phrases.
 * TobiModel writes a model small enough to work out by hand, and it has to be loaded before a text
 * with phrases is analyzed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/text/EnglishTobiAnalyzer.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/CrfModelWriter.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// Labels a phrase by the punctuation after its last word.
CrfModelSpec TobiModel(uint32_t columnCount = EnglishTobiAnalyzer::kFeatureCount) {
    CrfModelSpec spec;
    spec.labels = {"H-", "H-H%", "L-L%"};
    // The template reads column 9 of the row itself, the punctuation after the phrase's last word.
    // Weights follow the order of the labels, so question scores 2 for H-H%, exclamation 2 for
    // L-L%, and "-", found where a phrase has no words, 1 for L-L%.
    spec.templates = {"U00:%x[0,9]"};
    spec.columnCount = columnCount;
    spec.weights = {
        {"U00:question", {0.0f, 2.0f, 0.0f}},
        {"U00:exclamation", {0.0f, 0.0f, 2.0f}},
        {"U00:-", {0.0f, 0.0f, 1.0f}},
    };
    return spec;
}

bool LoadModel(EnglishTobiAnalyzer& analyzer, const CrfModelSpec& spec) {
    const std::vector<uint8_t> bytes = CrfModelWriter::Write(spec);
    ConstMemoryStream stream(bytes.data(), bytes.size());
    return analyzer.Load(stream);
}

// Words separated by blanks; "|" ends an acoustic phrase; a word of
// punctuation only is a mark. Each word carries its tags "dp-", "p-" and
// "wc-" followed by its text.
void Fill(StructuredText& text, const std::string& description) {
    StructuredText::DataManager& words = text.GetDataManager();
    std::vector<uint64_t> ends;
    size_t start = 0;
    while (start < description.size()) {
        size_t end = description.find(' ', start);
        if (end == std::string::npos) end = description.size();
        const std::string token = description.substr(start, end - start);
        start = end + 1;
        if (token == "|") {
            // A "|" needs a word before it: with none inserted yet, 0 - 1 would wrap round to a
            // huge unsigned index.
            ends.push_back(words.GetWordCount() - 1);
            continue;
        }
        // Any token without a lowercase letter counts as a mark, which includes capitals, digits
        // and the empty token that a doubled blank produces.
        const bool mark = token.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
        StructuredText::Word* word = words.InsertWord(words.GetWordCount(), token, mark, false);
        if (!mark) {
            word->SetAttribute("_detailed_pos", "dp-" + token);
            word->SetAttribute("pos", "p-" + token);
            word->SetAttribute("_word_class", "wc-" + token);
        }
    }
    for (const uint64_t end : ends) words.SetEndOfPhrase(end, true, StructuredText::kAcousticPhrase);
}

std::string Columns(const CrfModel::Row& row, std::initializer_list<size_t> columns) {
    std::string out;
    for (size_t column : columns) out += (out.empty() ? "" : " ") + row[column];
    return out;
}

}  // namespace

TEST(EnglishTobiAnalyzer, FeatureRowsDescribeTheEdgesOfEachPhrase) {
    StructuredText text;
    Fill(text, "a b c ?");
    const std::vector<CrfModel::Row> rows = EnglishTobiAnalyzer::MakeFeatureRows(text);
    ASSERT_EQ(rows.size(), 1u);
    // Columns come in blocks of ten: punctuation from 0, _detailed_pos from 10, pos from 20 and
    // _word_class from 30, with the word count in 40. In each block five places are filled from
    // the front and five are aligned to the end, so c stands at 12 and at 19. Free places hold
    // "-", and the mark is not counted as a word.
    const CrfModel::Row& row = rows[0];
    EXPECT_EQ(Columns(row, {0, 1, 2, 3, 4}), "none none question - -");
    EXPECT_EQ(Columns(row, {5, 6, 7, 8, 9}), "- - none none question");
    EXPECT_EQ(Columns(row, {10, 12, 17, 19}), "dp-a dp-c dp-a dp-c");
    EXPECT_EQ(Columns(row, {20, 21, 29, 30, 39}), "p-a p-b p-c wc-a wc-c");
    EXPECT_EQ(Columns(row, {13, 23, 33, 15}), "- - - -");
    EXPECT_EQ(row[40], "3");
}

TEST(EnglishTobiAnalyzer, PunctuationLabelTakesTheFirstMarkThatApplies) {
    // Rank decides, not the order in the text: in ". ?" the question mark wins although the period
    // comes first. A colon has no label of its own and gives "none".
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"a ,!", "exclamation"}, {"a . ?", "question"}, {"a ;", "semi-colon"}, {"a :", "none"},
        {"a ,", "comma"},        {"a .", "period"},     {"a", "none"},
    };
    for (const auto& c : cases) {
        StructuredText text;
        Fill(text, c.text);
        EXPECT_EQ(EnglishTobiAnalyzer::MakeFeatureRows(text)[0][0], c.label) << c.text;
    }
}

TEST(EnglishTobiAnalyzer, LongPhrasesLeaveTheirMiddleAndMarkOnlyPhrasesCountZero) {
    StructuredText text;
    Fill(text, "a b c d e f g h i j k | , ! | x y");
    const std::vector<CrfModel::Row> rows = EnglishTobiAnalyzer::MakeFeatureRows(text);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Columns(rows[0], {10, 14, 15, 19, 40}), "dp-a dp-e dp-g dp-k 11") << "f is in neither edge";
    EXPECT_EQ(rows[1][40], "0");
    for (size_t column = 0; column < 40; ++column) EXPECT_EQ(rows[1][column], "-") << column;
    EXPECT_EQ(Columns(rows[2], {10, 11, 18, 19, 40}), "dp-x dp-y dp-x dp-y 2") << "both ends see both words";
    EXPECT_EQ(rows[0][9], "exclamation") << "marks in the next phrase still follow k";
}

TEST(EnglishTobiAnalyzer, LabelsPhrasesWithoutALabel) {
    EnglishTobiAnalyzer analyzer;
    ASSERT_TRUE(LoadModel(analyzer, TobiModel()));
    StructuredText text;
    Fill(text, "a b c ? | d e ! | , | f g");
    StructuredText::DataManager& words = text.GetDataManager();
    // The third phrase is a mark alone, so its column 9 is "-" and the model answers L-L%. The
    // fourth already has a label, which is kept, and it does not get the second attribute that the
    // first phrase receives.
    words.GetAcousticPhrase(3)->SetAttribute("_tobi", "preset");
    ASSERT_TRUE(analyzer.Analyze(text));
    const char* const expected[] = {"H-H%", "L-L%", "L-L%", "preset"};
    for (uint64_t i = 0; i < 4; ++i) EXPECT_EQ(words.GetAcousticPhrase(i)->GetAttribute("_tobi"), expected[i]) << i;
    EXPECT_EQ(words.GetAcousticPhrase(0)->GetAttribute("_lang_dependent_attr1"), "H-H%");
    EXPECT_EQ(words.GetAcousticPhrase(3)->FindAttribute("_lang_dependent_attr1"), nullptr);
}

TEST(EnglishTobiAnalyzer, NoPhrasesSucceedWithoutChange) {
    EnglishTobiAnalyzer analyzer;
    ASSERT_TRUE(LoadModel(analyzer, TobiModel()));
    StructuredText text;
    EXPECT_TRUE(analyzer.Analyze(text));
}

TEST(EnglishTobiAnalyzer, FailuresOfTheModel) {
    StructuredText text;
    Fill(text, "a b ?");
    EnglishTobiAnalyzer unloaded;
    ExpectThrowWithText<std::logic_error>([&] { unloaded.Analyze(text); },
                                          "CrfClassifier::estimate() CRF is not loaded");
    // A model of 45 columns loads, and the mismatch shows only when rows are labelled: Analyze
    // then returns false and stores no label, whereas an analyzer with no model throws.
    EnglishTobiAnalyzer wide;
    ASSERT_TRUE(LoadModel(wide, TobiModel(45)));
    EXPECT_FALSE(wide.Analyze(text)) << "rows narrower than the model";
    EXPECT_EQ(text.GetDataManager().GetAcousticPhrase(0)->FindAttribute("_tobi"), nullptr);

    EnglishTobiAnalyzer broken;
    const uint8_t garbage[] = {1, 2, 3};
    ConstMemoryStream stream(garbage, sizeof(garbage));
    EXPECT_FALSE(broken.Load(stream));
}
