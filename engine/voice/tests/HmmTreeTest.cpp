#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/StreamTestSources.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/HmmQuestionTable.h"
#include "engine/voice/HmmTree.h"
#include "engine/voice/HmmTreeRecord.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/QuestionTable.h"
#include "engine/voice/tests/LabelFixtures.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FailingInput;
using nwsinger2::testing::FormBuilder;
using nwsinger2::testing::FormOf;
using Bytes = std::vector<uint8_t>;
namespace fixtures = nwsinger2::testing;

namespace {

class TreeRecord : public ::testing::Test {
protected:
    bool Load(const std::string& text) {
        MemoryStream stream;
        fixtures::WriteText(stream, text);
        return LoadHmmTreeRecord(stream, questions_, pool_, trees_);
    }

    FixedLengthStringList Label(std::vector<std::pair<uint64_t, const char*>> changes) const {
        FixedLengthStringList contexts = ka_;
        for (const auto& [index, value] : changes) contexts.Set(index, value);
        return contexts;
    }

    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    LabelPatternPool pool_{analyzer_};
    HmmQuestionTable questions_{pool_};
    std::vector<std::unique_ptr<HmmTree>> trees_;
    FixedLengthStringList ka_ = fixtures::SingerContextsOfKa();
    const uint64_t previous_ = fixtures::SingerContextIndex('p', 3);
    const uint64_t current_ = fixtures::SingerContextIndex('p', 4);
    const uint64_t pitch_ = fixtures::SingerContextIndex('e', 1);
};

}  // namespace

TEST_F(TreeRecord, FixtureTreesWalkToTheirLeaves) {
    ASSERT_TRUE(Load(fixtures::kTreeRecord));
    ASSERT_EQ(trees_.size(), 2u);
    const HmmTree& first = *trees_[0];
    EXPECT_EQ(first.GetStateIndex(), 0u);
    EXPECT_EQ(first.GetNodeCount(), 3u);
    EXPECT_EQ(first.GetPatterns().GetSize(), 1u);
    EXPECT_EQ(first.GetLargestLeaf(), 3);
    struct Case {
        const char* what;
        std::vector<std::pair<uint64_t, const char*>> changes;
        int64_t leaf;
    };
    const Case cases[] = {
        {"consonant: the root's no child", {{current_, "k"}}, 0},
        {"vowel after k: yes, then yes", {}, 1},
        {"vowel after s on D4", {{previous_, "s"}}, 3},
        {"vowel after s on E4: a numeric leaf", {{previous_, "s"}, {pitch_, "E4"}}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first.SearchNode(Label(c.changes)), c.leaf) << c.what;
    }
    const HmmTree& second = *trees_[1];
    EXPECT_EQ(second.GetStateIndex(), 1u);
    EXPECT_EQ(second.GetPatterns().GetSize(), 2u);
    EXPECT_EQ(second.GetNodeCount(), 0u);
    EXPECT_TRUE(second.GetPatterns().Match(ka_));
    EXPECT_FALSE(second.GetPatterns().Match(Label({{current_, "u"}})));
    EXPECT_EQ(second.SearchNode(ka_), 6);
    EXPECT_EQ(second.SearchNode(FixedLengthStringList()), 6);
}

TEST_F(TreeRecord, QuestionsAreFoundByTheirNamesAsWritten) {
    ASSERT_TRUE(Load(fixtures::kTreeRecord));
    EXPECT_EQ(questions_.FindQuestion("\"C-Vowel\""), 0);
    EXPECT_EQ(questions_.FindQuestion("C-Vowel"), -1);
    EXPECT_EQ(questions_.FindQuestion("C-Pitch_D4"), 2);
    const int32_t unknown = questions_.FindQuestion("C-Unknown");
    ASSERT_EQ(unknown, 3);
    EXPECT_FALSE(HmmQuestionTable::Match(Question(questions_.GetQuestions(), unknown), ka_));
    EXPECT_TRUE(HmmQuestionTable::Match(Question(questions_.GetQuestions(), unknown), Label({{current_, "XXXX"}})));
}

TEST_F(TreeRecord, QuestionsOnlyRecordLoadsWithoutTrees) {
    EXPECT_TRUE(Load("QS A {*-a+*}\nQS B {*-b+*}\nignored tokens here\n"));
    EXPECT_TRUE(trees_.empty());
    EXPECT_EQ(questions_.GetQuestions().GetSize(), 2u);
}

TEST_F(TreeRecord, EmptyBodyGivesLeafZero) {
    ASSERT_TRUE(Load("{*}[2] { }"));
    ASSERT_EQ(trees_.size(), 1u);
    EXPECT_EQ(trees_[0]->SearchNode(ka_), 0);
}

TEST_F(TreeRecord, MalformedRecordsFailAndLeaveNothing) {
    enum class Outcome { False, InvalidArgument };
    struct Case {
        const char* what;
        const char* record;
        Outcome outcome;
    };
    const std::string questions = "QS Q {*-a+*}\n";
    const Case cases[] = {
        {"duplicate question name", "QS Q {*-i+*}\n", Outcome::False},
        {"question without a name", "QS", Outcome::False},
        {"header without a closing brace", "{*-a+*[2]\nleaf_1", Outcome::False},
        {"header pattern the format rejects", "{plain}[2]\nleaf_1", Outcome::False},
        {"body missing", "{*}[2]", Outcome::False},
        {"undefined question", "{*}[2]\n{\n0 R leaf_1 leaf_2\n}", Outcome::False},
        {"question rejected by the pool", "QS R {plain}\n{*}[2]\n{\n0 R leaf_1 leaf_2\n}", Outcome::False},
        {"node line cut short", "{*}[2]\n{\n0 Q -1", Outcome::False},
        {"node line without children", "{*}[2]\n{\n0 Q", Outcome::False},
        {"positive node number", "{*}[2]\n{\n0 Q -1 leaf_1\n1 Q leaf_2 leaf_3\n}", Outcome::False},
        {"child refers to an undefined node", "{*}[2]\n{\n0 Q -5 leaf_1\n}", Outcome::False},
        {"child refers to itself", "{*}[2]\n{\n0 Q -1 leaf_1\n-1 Q -1 leaf_2\n}", Outcome::False},
        {"child refers upwards", "{*}[2]\n{\n0 Q -1 -2\n-1 Q leaf_1 leaf_2\n-2 Q -1 leaf_3\n}", Outcome::False},
        {"loop through two nodes", "{*}[2]\n{\n0 Q -1 0\n-1 Q -2 0\n-2 Q -1 0\n}", Outcome::False},
        {"missing node", "{*}[2]\n{\n0 Q -2 leaf_1\n-2 Q leaf_2 leaf_3\n}", Outcome::False},
        {"leaf name without a number", "{*}[2]\n{\n0 Q leaf_ leaf_1\n}", Outcome::False},
        {"leaf name numbered 0", "{*}[2]\n{\n0 Q leaf_0 leaf_1\n}", Outcome::False},
        {"single leaf without a number", "{*}[2]\n\"leaf\"", Outcome::False},
        {"leaf number too large", "{*}[2]\nleaf_99999999999", Outcome::False},
        {"node number that is not a number", "{*}[2]\n{\nzero Q leaf_1 leaf_2\n}", Outcome::InvalidArgument},
        {"lone minus as a child", "{*}[2]\n{\n0 Q - leaf_2\n}", Outcome::InvalidArgument},
        {"state number that is not a number", "{*}[x2]\nleaf_1", Outcome::InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        questions_.Clear();
        trees_.clear();
        const std::string record = questions + c.record;
        if (c.outcome == Outcome::False) {
            EXPECT_FALSE(Load(record));
        } else {
            EXPECT_THROW(Load(record), std::invalid_argument);
        }
        EXPECT_TRUE(trees_.empty());
        EXPECT_EQ(questions_.GetQuestions().GetSize(), 0u);
        EXPECT_EQ(questions_.FindQuestion("Q"), -1);
    }
}

// Each cut would otherwise pass for a shorter record, question or tree.
TEST_F(TreeRecord, AStreamThatFailsPartWayIsAFailureNotAShorterText) {
    enum class Reader { Record, Question, Tree };
    struct Case {
        const char* what;
        Reader reader;
        std::string text;
        size_t good;
    };
    const std::string record = fixtures::kTreeRecord;
    const std::string question = " R {*-a+*,*-i+*}\n";
    const std::string tree = "{\n0 Q leaf_1 leaf_12\n}\n";
    const Case cases[] = {
        {"record: before its first byte", Reader::Record, record, 0},
        {"record: inside a pattern list", Reader::Record, record, record.find("*-i+*")},
        {"record: before a tree's closing brace", Reader::Record, record, record.find("}\n\n{(")},
        {"record: before its second tree", Reader::Record, record, record.find("{(")},
        {"record: at its end", Reader::Record, record, record.size()},
        {"question: inside its name", Reader::Question, question, 2},
        {"question: inside its pattern list", Reader::Question, question, question.find("*-i+*")},
        {"question: at its line feed", Reader::Question, question, question.size() - 1},
        {"tree: inside a leaf number", Reader::Tree, tree, tree.find("2\n}")},
        {"tree: before its closing brace", Reader::Tree, tree, tree.find('}')},
        {"tree: inside a single leaf's number", Reader::Tree, "leaf_12\n", 6},
    };
    const auto read = [this](Reader reader, IInputStream& stream) {
        questions_.Clear();
        trees_.clear();
        ConverterFromStringToInputStream known(" Q {*-a+*}\n");
        EXPECT_TRUE(questions_.AddQuestion(known));
        if (reader == Reader::Record) return LoadHmmTreeRecord(stream, questions_, pool_, trees_);
        if (reader == Reader::Question) return questions_.AddQuestion(stream);
        HmmTree loaded(questions_, pool_);
        return loaded.Load("{*}[2]", stream);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FailingInput broken(c.text, c.good);
        EXPECT_FALSE(read(c.reader, broken));
        EXPECT_TRUE(trees_.empty());
        EXPECT_EQ(questions_.FindQuestion("R"), -1);
        FailingInput whole(c.text, c.text.size() + 1);
        EXPECT_TRUE(read(c.reader, whole));
    }
}

TEST_F(TreeRecord, NodeNumbersFarBeyondTheLinesAllocateNothing) {
    EXPECT_FALSE(Load("QS Q {*-a+*}\n{*}[2]\n{\n0 Q -2147483647 leaf_1\n-2147483647 Q leaf_1 leaf_2\n}"));
}

TEST_F(TreeRecord, TreesRoundTripThroughTheirStreamForm) {
    ASSERT_TRUE(Load(fixtures::kTreeRecord));
    const std::vector<FixedLengthStringList> labels = {ka_, Label({{current_, "k"}}), Label({{previous_, "s"}}),
                                                       Label({{previous_, "s"}, {pitch_, "E4"}})};
    for (const auto& tree : trees_) {
        const Bytes form = FormOf(*tree);
        HmmTree copy(questions_, pool_);
        ConstMemoryStream stream(form.data(), form.size());
        copy.FromStream(stream);
        EXPECT_EQ(stream.GetPosition(), form.size());
        EXPECT_EQ(FormOf(copy), form);
        EXPECT_EQ(copy.GetStateIndex(), tree->GetStateIndex());
        for (const FixedLengthStringList& label : labels) EXPECT_EQ(copy.SearchNode(label), tree->SearchNode(label));
    }
}

TEST_F(TreeRecord, SingleLeafIsStoredAsNoNodesAndItsLeaf) {
    ASSERT_TRUE(Load("{*}[4]\n\"leaf_12\"\n"));
    const Bytes form = FormOf(*trees_[0]);
    EXPECT_EQ(form, FormBuilder().U32(2).U32(1).I32(0).U32(0).I32(11).Bytes());
    HmmTree copy(questions_, pool_);
    ConstMemoryStream stream(form.data(), form.size());
    copy.FromStream(stream);
    EXPECT_EQ(copy.SearchNode(ka_), 11);
    EXPECT_EQ(FormOf(copy), form);
    HmmTree empty(questions_, pool_);
    EXPECT_EQ(FormOf(empty), FormBuilder().U32(0).U32(0).U32(0).I32(0).Bytes());
}

TEST_F(TreeRecord, QuestionTableRoundTripsThroughItsStreamForm) {
    ASSERT_TRUE(Load(fixtures::kTreeRecord));
    const Bytes form = FormOf(questions_);
    HmmQuestionTable copy(pool_);
    ConstMemoryStream stream(form.data(), form.size());
    copy.FromStream(stream);
    EXPECT_EQ(FormOf(copy), form);
    EXPECT_EQ(copy.FindQuestion("\"L-k\""), 1);
}

TEST_F(TreeRecord, CorruptedStreamFormsAreRefused) {
    ASSERT_TRUE(Load("QS Q {*-a+*}\nQS R {*-i+*}\n"));
    struct Case {
        const char* what;
        Bytes form;
    };
    const Case cases[] = {
        {"pattern id outside the pool", FormBuilder().U32(0).U32(1).I32(5).U32(0).I32(0).Bytes()},
        {"negative pattern id", FormBuilder().U32(0).U32(1).I32(-1).U32(0).I32(0).Bytes()},
        {"single leaf that is a node", FormBuilder().U32(0).U32(0).U32(0).I32(-1).Bytes()},
        {"question outside the table", FormBuilder().U32(0).U32(0).U32(1).I32(0).I32(1).I32(2).Bytes()},
        {"node without a question", FormBuilder().U32(0).U32(0).U32(1).I32(0).I32(1).I32(-1).Bytes()},
        {"child refers to itself",
         FormBuilder().U32(0).U32(0).U32(2).I32(0).I32(-1).I32(-1).I32(0).I32(0).I32(1).Bytes()},
        {"child refers upwards",
         FormBuilder().U32(0).U32(0).U32(3).I32(-1).I32(-2).I32(1).I32(2).I32(-1).I32(3).I32(0).I32(0).I32(0).Bytes()},
        {"child beyond the nodes", FormBuilder().U32(0).U32(0).U32(1).I32(-1).I32(1).I32(0).Bytes()},
        {"cut short", FormBuilder().U32(0).U32(0).U32(3).I32(0).Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HmmTree tree(questions_, pool_);
        ConstMemoryStream stream(c.form.data(), c.form.size());
        EXPECT_THROW(tree.FromStream(stream), StreamException);
        EXPECT_EQ(tree.GetNodeCount(), 0u);
        EXPECT_EQ(tree.SearchNode(ka_), 0);
    }
    // A question table naming a question it does not hold.
    HmmQuestionTable table(pool_);
    MemoryStream bad;
    TrieTree<uint32_t> names;
    names.Add("Q", 1, 7);
    names.ToStream(bad);
    bad << uint32_t{0} << uint32_t{0};
    bad.ResetReadPosition();
    ExpectThrowWithText<StreamException>([&] { table.FromStream(bad); },
                                         "HmmQuestionTable::FromStream() Question index is out of range.");
}

TEST_F(TreeRecord, QuestionHandles) {
    ASSERT_TRUE(Load("QS Q {*-a+*}\n"));
    const QuestionTable& table = questions_.GetQuestions();
    EXPECT_FALSE(HmmQuestionTable::Match(Question(table, -1), ka_));
    EXPECT_TRUE(HmmQuestionTable::Match(Question(table, 0), ka_));
    ExpectThrowWithText<std::overflow_error>([&] { HmmQuestionTable::Match(Question(table, 1), ka_); },
                                             "HmmQuestionTable::Match() Invalid question index.");
}

TEST(QuestionTable, PatternListsArePiecesBetweenQuotesAndCommas) {
    LabelAnalyzer analyzer(kSingerLabelTemplate);
    LabelPatternPool pool(analyzer);
    QuestionTable table(pool);
    EXPECT_EQ(table.AddQuestion("\"*-a+*\",\"*-i+*\" }"), 0);
    EXPECT_EQ(table.AddQuestion(" x } *-u+*"), 1);
    EXPECT_EQ(table.AddQuestion("xx,, 'v@*' ,"), 2);
    EXPECT_EQ(table.AddQuestion(""), 3);
    EXPECT_EQ(pool.GetSize(), 4u);
    EXPECT_EQ(pool.AddPattern("*-XXXX+*"), 2u);
    EXPECT_EQ(pool.AddPattern("v@*"), 3u);
    const Bytes before = FormOf(table);
    EXPECT_EQ(table.AddQuestion("*-o+*, plain"), -1);
    EXPECT_EQ(FormOf(table), before);
    EXPECT_EQ(table.GetSize(), 4u);
    EXPECT_EQ(before, FormBuilder()
                          .U32(5)
                          .U32(4)
                          .I32(0)
                          .I32(1)
                          .I32(2)
                          .I32(2)
                          .I32(3)
                          .I32(0)
                          .I32(2)
                          .I32(3)
                          .I32(5)
                          .I32(2)
                          .I32(1)
                          .I32(2)
                          .I32(0)
                          .Bytes());
}

TEST(TreeRecordNumbers, BracketedAndTrailingNumbers) {
    EXPECT_EQ(ParseBracketedNumber("{*}[2]"), 2u);
    EXPECT_EQ(ParseBracketedNumber("{*}[]"), 0u);
    EXPECT_EQ(ParseBracketedNumber("{*}[2"), 0u);
    EXPECT_EQ(ParseBracketedNumber("plain"), 0u);
    EXPECT_EQ(ParseBracketedNumber("a]b[12]"), 12u);
    EXPECT_EQ(ParseTrailingNumber("mgc_s2_12"), 12);
    EXPECT_EQ(ParseTrailingNumber("7"), 7);
    EXPECT_EQ(ParseTrailingNumber("leaf_"), -1);
    EXPECT_EQ(ParseTrailingNumber(""), -1);
    EXPECT_EQ(ParseTrailingNumber("x2147483648"), -1);
}
