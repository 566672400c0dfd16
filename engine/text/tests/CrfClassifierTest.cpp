/*
 * Checks CRF labelling and model loading on small models whose path scores can be added up by
 * hand. CrfModelWriter turns a CrfModelSpec into bytes, which go to CrfModel::Open directly or
 * through a stream to CrfClassifier::Load. After loading, estimate takes one row of columns per
 * token and fills one label per row. The refusal tests patch, cut or extend a good model, so they
 * depend on the byte layout that the writer produces.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/CrfModel.h"
#include "engine/text/tests/CrfModelWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::CrfModelSpec;
using nwsinger2::testing::CrfModelWriter;
using nwsinger2::testing::ExpectThrowWithText;
using Rows = std::vector<CrfModel::Row>;

namespace {

// Tags letters as vowel (V) or consonant (C): the letter itself votes, the
// letter before it votes too, and a transition weight discourages two
// vowels in a row.
CrfModelSpec LetterModel() {
    CrfModelSpec spec;
    spec.labels = {"C", "V"};
    spec.templates = {"U00:%x[0,0]", "U01:%x[-1,0]", "B"};
    spec.columnCount = 1;
    // Weights of a U key stand in label order, C then V. Those of B stand for the pairs CC, CV, VC
    // and VV, so the -1.5 falls on two vowels in a row.
    spec.weights = {
        {"U00:a", {0.0f, 2.0f}}, {"U00:e", {0.0f, 2.0f}},    {"U00:k", {2.0f, 0.0f}}, {"U00:t", {2.0f, 0.0f}},
        {"U00:y", {1.0f, 1.0f}}, {"U01:_B-1", {0.5f, 0.0f}}, {"U01:a", {0.5f, 0.0f}}, {"B", {0.0f, 0.0f, 0.0f, -1.5f}},
    };
    return spec;
}

bool LoadBytes(CrfClassifier& classifier, const std::vector<uint8_t>& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    return classifier.Load(stream);
}

Rows Letters(const std::string& word) {
    Rows rows;
    for (char c : word) rows.push_back({std::string(1, c)});
    return rows;
}

std::string Joined(const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) text += label;
    return text;
}

}  // namespace

TEST(CrfClassifier, LabelsFollowTheWeights) {
    CrfClassifier classifier;
    ASSERT_TRUE(LoadBytes(classifier, CrfModelWriter::Write(LetterModel()))) << classifier.GetLastError();
    const struct {
        const char* word;
        const char* labels;
        const char* why;
    } cases[] = {
        {"kat", "CVC", "each letter votes"},
        {"a", "V", "a single token sees the sentence start"},
        {"y", "C", "the sentence start tips an even letter to C"},
        {"ay", "VC", "the letter before votes for the consonant"},
        {"ty", "CC", "a tie at the end goes to the smaller label index"},
        {"aa", "VC", "the transition makes three paths tie; ties go to the smaller label index"},
        {"zz", "CC", "unknown letters score nothing: ties to the first label"},
    };
    for (const auto& c : cases) {
        // The stale entry shows that estimate replaces the contents of the output and does not
        // append to them.
        std::vector<std::string> labels{"stale"};
        ASSERT_TRUE(classifier.estimate(Letters(c.word), labels)) << c.word;
        EXPECT_EQ(Joined(labels), c.labels) << c.why;
    }
}

TEST(CrfClassifier, WithoutTheTransitionPenaltyBothLettersAreVowels) {
    CrfModelSpec spec = LetterModel();
    // With all transitions at zero, "aa" scores 4 as VV against 2.5 for CV or VC. The key stays in
    // place because the B template is still in the model.
    spec.weights["B"] = {0.0f, 0.0f, 0.0f, 0.0f};
    CrfClassifier classifier;
    ASSERT_TRUE(LoadBytes(classifier, CrfModelWriter::Write(spec)));
    std::vector<std::string> labels;
    ASSERT_TRUE(classifier.estimate(Letters("aa"), labels));
    EXPECT_EQ(Joined(labels), "VV");
    ASSERT_TRUE(classifier.estimate(Letters("kak"), labels));
    EXPECT_EQ(Joined(labels), "CVC");
}

TEST(CrfClassifier, EndOfSentenceFeatures) {
    CrfModelSpec spec;
    spec.labels = {"inner", "last"};
    spec.templates = {"U00:%x[1,0]"};
    // The template reads the next row, so only the last token meets the marker past the end and
    // scores 1 for "last". The other tokens find no feature and tie at zero, which gives label 0,
    // "inner".
    spec.weights = {{"U00:_B+1", {0.0f, 1.0f}}};
    CrfClassifier classifier;
    ASSERT_TRUE(LoadBytes(classifier, CrfModelWriter::Write(spec)));
    std::vector<std::string> labels;
    ASSERT_TRUE(classifier.estimate(Rows{{"x"}, {"y"}, {"z"}}, labels));
    EXPECT_EQ(labels, (std::vector<std::string>{"inner", "inner", "last"}));
}

TEST(CrfClassifier, RoundTripKeepsEveryWeight) {
    const CrfModelSpec spec = LetterModel();
    CrfModel model;
    ASSERT_TRUE(model.Open(CrfModelWriter::Write(spec))) << model.GetLastError();
    EXPECT_EQ(model.GetLabelCount(), 2u);
    EXPECT_EQ(model.GetColumnCount(), 1u);
    for (const auto& [key, weights] : spec.weights) {
        std::vector<float> read;
        ASSERT_TRUE(model.FindFeature(key, read)) << key;
        EXPECT_EQ(read, weights) << key;
    }
    std::vector<float> read;
    // A miss has to be reported for an absent key, for a proper prefix of stored keys and for the
    // empty key; a trie walk that ends on an inner node is not a match.
    EXPECT_FALSE(model.FindFeature("U00:b", read));
    EXPECT_FALSE(model.FindFeature("U00:", read));
    EXPECT_FALSE(model.FindFeature("", read));
}

TEST(CrfClassifier, RowsAndStates) {
    CrfClassifier classifier;
    std::vector<std::string> labels;
    ExpectThrowWithText<std::logic_error>([&] { classifier.estimate(Letters("a"), labels); },
                                          "CrfClassifier::estimate() CRF is not loaded");
    const std::vector<uint8_t> junk = {1, 2, 3};
    EXPECT_FALSE(LoadBytes(classifier, junk));
    EXPECT_FALSE(classifier.IsLoaded());
    // Even empty rows throw while no model is loaded, so the state is checked before the early
    // success for empty input.
    ExpectThrowWithText<std::logic_error>([&] { classifier.estimate(Rows(), labels); },
                                          "CrfClassifier::estimate() CRF is not loaded");

    CrfModelSpec spec = LetterModel();
    spec.columnCount = 2;
    // This template reads the second column but has no weights, so it leaves the scores as they
    // were.
    spec.templates.push_back("U02:%x[0,1]");
    ASSERT_TRUE(LoadBytes(classifier, CrfModelWriter::Write(spec)));
    labels = {"stale"};
    EXPECT_TRUE(classifier.estimate(Rows(), labels));
    EXPECT_TRUE(labels.empty());
    labels = {"stale"};
    // The second row has one column where the model needs two. The call returns false and empties
    // the labels, and the classifier stays usable. Surplus columns, as in the next call, are
    // accepted.
    EXPECT_FALSE(classifier.estimate(Rows{{"a", "x"}, {"k"}}, labels));
    EXPECT_TRUE(labels.empty());
    EXPECT_TRUE(classifier.estimate(Rows{{"a", "x"}, {"k", "y", "extra"}}, labels));
    EXPECT_EQ(Joined(labels), "VC");
    EXPECT_TRUE(classifier.estimate(Rows{{"k", "x"}}, labels));
    EXPECT_EQ(Joined(labels), "C");
    classifier.Clear();
    EXPECT_FALSE(classifier.IsLoaded());
}

TEST(CrfModel, MalformedModelsAreRefused) {
    const std::vector<uint8_t> good = CrfModelWriter::Write(LetterModel());
    // Overwrites one 32-bit header field. The header is 32 bytes long: version at 0, weight count
    // at 16, column count at 20, double-array size in bytes at 24 and label block size at 28.
    auto with = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + offset, &value, sizeof(value));
        return bytes;
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"version 99", with(0, 99)},
        {"version 200", with(0, 200)},
        {"weight count too large", with(16, 1000)},
        {"weight count too small", with(16, 3)},
        {"column count too small for the templates", with(20, 0)},
        {"double array not whole cells", with(24, 12)},
        {"label block past the end", with(28, 100000)},
        {"empty", {}},
        {"trailing byte", good},
    };
    // Extends the trailing-byte case, which is still the last entry here; this has to run before
    // further cases are added.
    cases.back().second.push_back(0);
    // One weight fewer: the last feature's weights would run past the table.
    std::vector<uint8_t> shortTable = with(16, static_cast<uint32_t>(LetterModel().weights.size() * 2 + 1));
    shortTable.resize(shortTable.size() - sizeof(float));
    cases.push_back({"feature id outside the weight table", shortTable});
    // A cut at 31 stops one byte short of the full header.
    for (size_t cut : {size_t{4}, size_t{31}, good.size() / 2, good.size() - 1}) {
        cases.push_back({"cut at " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    }
    for (const auto& [what, bytes] : cases) {
        CrfModel model;
        EXPECT_FALSE(model.Open(bytes)) << what;
        // The name of this case is also the exact error text, so the two have to change together.
        if (what == "feature id outside the weight table") {
            EXPECT_EQ(model.GetLastError(), what);
        }
        EXPECT_FALSE(model.GetLastError().empty()) << what;
    }
}

TEST(CrfModel, TemplatesAreCheckedWhenTheModelOpens) {
    const struct {
        const char* line;
        bool opens;
    } cases[] = {
        {"U00:%x[0,0]", true},  {"U00:%x[-8,0]/%x[8,0]", true}, {"U00:%x[9,0]", false},  {"U00:%x[0,1]", false},
        {"U00:%y[0,0]", false}, {"U00:%x[0,0", false},          {"U00:%x[+1,0]", false}, {"X00:%x[0,0]", false},
        {"U00:%", false},       {"B01:%x[-1,0]", true},
    };
    // The model has a single column, so column 1 is refused. Row offsets of 8 either way open and
    // 9 does not, and a plus sign is not accepted.
    for (const auto& c : cases) {
        CrfModelSpec spec = LetterModel();
        spec.templates = {c.line};
        CrfModel model;
        EXPECT_EQ(model.Open(CrfModelWriter::Write(spec)), c.opens) << c.line;
    }
}
