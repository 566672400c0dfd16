/*
 * Tests a decision tree that is read from its binary form and maps a list of text features to a
 * label. Small trees are written as node arrays, loaded through Read and then walked by Predict,
 * or asked one question at a time by Judge. A question's next names the node for a true answer,
 * and the node after it serves a false one. The later tests cover walks that leave the tree,
 * writing a tree back byte for byte, and forms that must be refused and leave the tree empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/StreamableDecisionTree.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::DecisionTreeForm;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormOf;
using Bytes = std::vector<uint8_t>;
using Features = std::vector<std::string>;
using Tree = StreamableDecisionTree;

namespace {

void Read(Tree& tree, const Bytes& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    tree.FromStream(stream);
}

// Feature 0 equal to "a" gives A; otherwise feature 1 below 2.0 gives LESS,
// anything else NOT_LESS.
DecisionTreeForm SmallTree() {
    DecisionTreeForm form;
    form.answers = {"", "A", "LESS", "NOT_LESS"};
    form.questions = {"", "a"};
    // Each node lists next, type, feature and value. What value indexes depends on the type:
    // questions for a text comparison, values for a number comparison, answers for a leaf.
    // Features ("b", "1.5") fail the root's question and go from node 0 to 1 + 1 = 2; there 1.5 is
    // below 2.0, so node 3 gives LESS.
    form.nodes = {
        {1, Tree::kStringEqual, 0, 1}, {0, Tree::kLeaf, 0, 1}, {3, Tree::kNumberLess, 1, 0},
        {0, Tree::kLeaf, 0, 2},        {0, Tree::kLeaf, 0, 3},
    };
    form.values = {2.0f};
    return form;
}

// A root question of the given type on feature 0, threshold value, with
// leaves T (true) and F (false).
DecisionTreeForm OneQuestion(uint8_t type, float threshold) {
    DecisionTreeForm form;
    form.answers = {"", "T", "F"};
    // A true answer leads to node 1 and a false one to node 2.
    form.nodes = {{1, type, 0, 0}, {0, Tree::kLeaf, 0, 1}, {0, Tree::kLeaf, 0, 2}};
    form.values = {threshold};
    return form;
}

// Wraps the label when Predict returns false, so one comparison checks both the result and that
// the label was left as it was.
std::string PredictOr(const Tree& tree, const Features& features, const std::string& otherwise = "<none>") {
    std::string label = otherwise;
    return tree.Predict(features, label) ? label : "<false:" + label + ">";
}

}  // namespace

TEST(StreamableDecisionTree, WalksToTheLeafOfTheAnswers) {
    Tree tree;
    Read(tree, SmallTree().Write());
    struct Case {
        Features features;
        std::string label;
    };
    // A feature is needed only when the walk reaches a node that names it: ("a") is enough for A,
    // while ("zz") goes on to node 2 and fails for want of feature 1.
    const Case cases[] = {
        {{"a"}, "A"},
        {{"a", "0"}, "A"},
        {{"b", "1.5"}, "LESS"},
        {{"b", "2"}, "NOT_LESS"},
        {{"b", "3"}, "NOT_LESS"},
        {{"b", "abc"}, "LESS"},      // no number reads as 0
        {{"b", "1.9xyz"}, "LESS"},   // the number stops where the digits do
        {{"", "7"}, "NOT_LESS"},     // the empty text is no question value
        {{"zz"}, "<false:<none>>"},  // feature 1 missing on the path
        {{}, "<false:<none>>"},
    };
    for (const Case& c : cases) EXPECT_EQ(PredictOr(tree, c.features), c.label) << c.features.size();
}

TEST(StreamableDecisionTree, OneLeafTreeNeedsItsFeature) {
    DecisionTreeForm form;
    form.answers = {"", "ONLY"};
    // The leaf asks nothing, yet its feature index 0 must exist in the list, so an empty list
    // gives false even here.
    form.nodes = {{0, Tree::kLeaf, 0, 1}};
    Tree tree;
    Read(tree, form.Write());
    EXPECT_EQ(PredictOr(tree, {"anything"}), "ONLY");
    EXPECT_EQ(PredictOr(tree, {}), "<false:<none>>");
}

TEST(StreamableDecisionTree, NumericQuestions) {
    struct Case {
        uint8_t type;
        float threshold;
        std::string feature;
        bool answer;
    };
    // Comparisons with a NaN are false for equal, less and greater alike, so such a question leads
    // to its false branch.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Tree::kNumberEqual, 2.0f, "2", true},    {Tree::kNumberEqual, 2.0f, "2.0", true},
        {Tree::kNumberEqual, 2.0f, "2.5", false}, {Tree::kNumberEqual, 0.0f, "abc", true},
        {Tree::kNumberLess, 2.0f, "-1", true},    {Tree::kNumberLess, 2.0f, "2", false},
        {Tree::kNumberGreater, 2.0f, "3", true},  {Tree::kNumberGreater, 2.0f, "2", false},
        {Tree::kNumberEqual, nan, "0", false},    {Tree::kNumberLess, nan, "0", false},
        {Tree::kNumberGreater, nan, "0", false},  {Tree::kNumberGreater, -1.0f, " 5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.type) << " " << c.threshold << " '" << c.feature << "'");
        Tree tree;
        Read(tree, OneQuestion(c.type, c.threshold).Write());
        // Judge answers for node 0 directly and Predict goes through the walk; the two must agree
        // on each question.
        EXPECT_EQ(tree.Judge(0, c.feature), c.answer);
        EXPECT_EQ(PredictOr(tree, {c.feature}), c.answer ? "T" : "F");
    }
}

TEST(StreamableDecisionTree, JudgeRefusesLeaves) {
    Tree tree;
    Read(tree, SmallTree().Write());
    // Node 1 of the small tree is a leaf and has no question to answer.
    ExpectThrowWithText<std::logic_error>([&] { tree.Judge(1, "a"); }, "StreamableDecisionTree::Judge() Unknown type.");
}

TEST(StreamableDecisionTree, WalkLeavingTheTreeIsFalse) {
    DecisionTreeForm form = OneQuestion(Tree::kNumberLess, 1.0f);
    // The form still loads, since next does not lead backwards. A true answer goes to an index far
    // past the three nodes. A false one adds 1, which in 32 bits would wrap to 0 and send the walk
    // back to the root without end.
    form.nodes[0].next = std::numeric_limits<uint32_t>::max();
    Tree tree;
    Read(tree, form.Write());
    std::string label = "kept";
    EXPECT_FALSE(tree.Predict({"0"}, label));
    EXPECT_FALSE(tree.Predict({"5"}, label));
    EXPECT_EQ(label, "kept");
}

TEST(StreamableDecisionTree, RoundTripIsByteIdentical) {
    // The form without nodes is just its node count, four zero bytes, and a tree that was not
    // loaded writes the same.
    for (const DecisionTreeForm& form : {SmallTree(), DecisionTreeForm{}, OneQuestion(Tree::kNumberEqual, 0.5f)}) {
        Tree tree;
        Read(tree, form.Write());
        EXPECT_EQ(FormOf(tree), form.Write());
    }
    Tree empty;
    EXPECT_EQ(FormOf(empty), Bytes(4, 0));
    std::string label;
    EXPECT_FALSE(empty.Predict({"a"}, label));
}

TEST(StreamableDecisionTree, RefusedFormsLeaveTheTreeEmpty) {
    struct Case {
        const char* what;
        DecisionTreeForm form;
        const char* error;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh small tree and spoils one field, so the expected error can
    // have just one cause.
    DecisionTreeForm form = SmallTree();
    form.nodes[4].type = 0;
    cases.push_back({"type 0", form, "StreamableDecisionTree::FromStream() Unknown node type."});
    form = SmallTree();
    form.nodes[1].type = 6;
    cases.push_back({"type 6", form, "StreamableDecisionTree::FromStream() Unknown node type."});
    form = SmallTree();
    // A question may lead only to later nodes. That rule makes a walk end, since the node index
    // grows with each step.
    form.nodes[2].next = 2;
    cases.push_back(
        {"a question leading to itself", form, "StreamableDecisionTree::FromStream() Node leads backwards."});
    form = SmallTree();
    form.nodes[2].next = 0;
    cases.push_back(
        {"a question leading back to the root", form, "StreamableDecisionTree::FromStream() Node leads backwards."});
    form = SmallTree();
    // The only threshold is number 0, so 1 is the first index out of range.
    form.nodes[2].value = 1;
    cases.push_back(
        {"a threshold that does not exist", form, "StreamableDecisionTree::FromStream() Value id is out of range."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree;
        // The tree holds a good form before the bad one arrives, so the check below shows that the
        // old contents are gone as well.
        Read(tree, SmallTree().Write());
        ExpectThrowWithText<StreamException>([&] { Read(tree, c.form.Write()); }, c.error);
        EXPECT_EQ(FormOf(tree), Bytes(4, 0));
    }
    Tree tree;
    Bytes shortForm = SmallTree().Write();
    // Cuts the last byte of the threshold, the final item of the form, so the failure comes after
    // everything else has been read.
    shortForm.pop_back();
    EXPECT_THROW(Read(tree, shortForm), StreamException);
    EXPECT_EQ(FormOf(tree), Bytes(4, 0));
}
