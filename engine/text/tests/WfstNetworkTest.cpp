/*
 * Tests a weighted transducer network through its two input formats. Binary tests describe a
 * network as parallel arrays in a NetworkForm, turn it into bytes, pass them to Read and often
 * compare what FormOf writes back. Text tests go through ReadText, whose two symbol maps give the
 * labels for input and output symbols, so expected labels are looked up in the same maps after the
 * read. The two readers report failure differently: the binary one throws StreamException, while
 * the text one returns false for a bad structure and throws std::invalid_argument for a field that
 * should be a number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/WfstNetwork.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormOf;
using nwsinger2::testing::NetworkForm;
using Bytes = std::vector<uint8_t>;

namespace {

// Exceptions from FromStream pass straight through, so a test can wrap this one call to check a
// refusal.
void Read(WfstNetwork& network, const Bytes& bytes) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    network.FromStream(stream);
}

bool ReadText(WfstNetwork& network, const std::string& text, StringIdMap& inputs, StringIdMap& outputs) {
    ConverterFromStringToInputStream stream(text);
    return network.FromTextStream(stream, inputs, outputs);
}

// Three states: 0 -1:3/0.5-> 1, 0 -2:4/1.5-> 1, 1 -eps:5/0.25-> 2; state 1
// final with weight 2, state 2 with weight -1.
NetworkForm SmallNetwork() {
    NetworkForm form;
    // The first two arrays cut the arc table into runs: state 0 owns arcs 0 and 1, state 1 owns
    // arc 2. State 2 has no arcs, and its start of 3, the table's length, is still valid.
    form.firstArc = {0, 2, 3};
    form.arcCount = {2, 1, 0};
    form.input = {1, 2, 0};
    form.output = {3, 4, 5};
    form.next = {1, 1, 2};
    form.weight = {0.5, 1.5, 0.25};
    form.finalState = {1, 2};
    form.finalWeight = {2.0, -1.0};
    return form;
}

}  // namespace

TEST(WfstNetwork, EmptyNetworkIsTwentyFourZeroBytesAndReadsBack) {
    WfstNetwork network;
    const Bytes written = FormOf(network);
    // Three 64-bit counts, all zero, and nothing after them.
    EXPECT_EQ(written, Bytes(24, 0));
    WfstNetwork read;
    // Filled first so that reading the empty form has to clear old content; on a fresh object the
    // zero counts below would prove nothing.
    Read(read, SmallNetwork().Write());
    Read(read, written);
    EXPECT_EQ(read.GetStateCount(), 0u);
    EXPECT_EQ(read.GetArcCount(), 0u);
    EXPECT_EQ(read.GetFinalCount(), 0u);
}

TEST(WfstNetwork, BinaryRoundTripIsByteIdentical) {
    const Bytes form = SmallNetwork().Write();
    WfstNetwork network;
    Read(network, form);
    EXPECT_EQ(network.GetStateCount(), 3u);
    EXPECT_EQ(network.GetArcCount(), 3u);
    EXPECT_DOUBLE_EQ(network.GetFinalWeight(1), 2.0);
    EXPECT_DOUBLE_EQ(network.GetFinalWeight(2), -1.0);
    // A state that is not final also reports weight 0, so only IsFinal tells it from a final state
    // of weight 0.
    EXPECT_DOUBLE_EQ(network.GetFinalWeight(0), 0.0);
    EXPECT_FALSE(network.IsFinal(0));
    EXPECT_TRUE(network.IsFinal(2));
    // Comparing bytes also covers what no getter checks here, such as labels, next states and arc
    // weights.
    EXPECT_EQ(FormOf(network), form);
}

TEST(WfstNetwork, StatesWithoutArcsButWithCountsZeroReadWithoutArcBlocks) {
    NetworkForm form;
    // Both runs start at 0 with length 0, which fits an arc table of length 0.
    form.firstArc = {0, 0};
    form.arcCount = {0, 0};
    WfstNetwork network;
    Read(network, form.Write());
    EXPECT_EQ(network.GetStateCount(), 2u);
    EXPECT_EQ(FormOf(network), form.Write());
}

TEST(WfstNetwork, RefusesBrokenFormsAndIsLeftEmpty) {
    struct Case {
        const char* what;
        NetworkForm form;
        const char* error;
    };
    std::vector<Case> cases;
    // Each case but the last starts from a fresh valid network and breaks one rule, so the
    // expected message can only come from that rule.
    NetworkForm form = SmallNetwork();
    // State 0 would own arcs 0 to 3, but the table ends at arc 2.
    form.arcCount[0] = 4;
    cases.push_back({"a run past the arc table", form, "WfstNetwork::FromStream() Arcs lie outside the arc table."});
    form = SmallNetwork();
    // In 64 bits, 2^64 - 1 plus 2 wraps to 1, which looks like an end inside the table of 3. The
    // bounds check must therefore not rely on the plain sum of start and count.
    form.firstArc[2] = ~uint64_t{0};
    form.arcCount[2] = 2;
    cases.push_back({"a run whose end wraps round", form, "WfstNetwork::FromStream() Arcs lie outside the arc table."});
    form = SmallNetwork();
    // State 0 now has labels 2, 1. State 1 starting again at label 0 is no fault, since the order
    // holds only within a state's run.
    form.input = {2, 1, 0};
    cases.push_back(
        {"unsorted input labels", form, "WfstNetwork::FromStream() Arcs of a state are not sorted by input label."});
    form = SmallNetwork();
    form.next[1] = 3;
    cases.push_back({"a next state beyond the states", form, "WfstNetwork::FromStream() Next state is out of range."});
    form = SmallNetwork();
    // Still ascending, so only the range check can refuse it: the states are 0 to 2.
    form.finalState = {1, 3};
    cases.push_back(
        {"a final state beyond the states", form, "WfstNetwork::FromStream() Final state is out of range."});
    form = SmallNetwork();
    form.finalState = {2, 1};
    cases.push_back({"final states out of order", form,
                     "WfstNetwork::FromStream() Final states are not in ascending order."});
    form = SmallNetwork();
    // The order is strict, which also rules out a state with two final weights.
    form.finalState = {1, 1};
    cases.push_back(
        {"a final state twice", form, "WfstNetwork::FromStream() Final states are not in ascending order."});
    form = SmallNetwork();
    // Arc 2 is the epsilon arc of state 1 with weight 0.25; sent back to state 1 it forms a cycle
    // of one arc.
    form.next[2] = 1;
    cases.push_back(
        {"an epsilon self-loop with weight", form, "WfstNetwork::FromStream() Epsilon cycle carries weight."});
    // The arcs 0 to 1 and 1 to 0 weigh -1 and 1. The cycle is refused although its sum is 0, so a
    // check of the total is not enough.
    form = NetworkForm{{0, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 0}, {-1.0, 1.0}, {}, {}};
    cases.push_back(
        {"an epsilon cycle whose weights cancel", form, "WfstNetwork::FromStream() Epsilon cycle carries weight."});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WfstNetwork network;
        ExpectThrowWithText<StreamException>([&] { Read(network, c.form.Write()); }, c.error);
        // Parts taken in before the fault was found must not remain visible.
        EXPECT_EQ(network.GetStateCount(), 0u);
        EXPECT_EQ(network.GetArcCount(), 0u);
        EXPECT_EQ(network.GetFinalCount(), 0u);
    }
}

TEST(WfstNetwork, AcceptsAnEpsilonCycleOfZeroWeights) {
    // The same shape as the cancelling cycle above, but each arc weighs 0, so going round it
    // changes no path's weight.
    const NetworkForm form{{0, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 0}, {0.0, 0.0}, {1}, {0.0}};
    WfstNetwork network;
    Read(network, form.Write());
    EXPECT_EQ(network.GetStateCount(), 2u);
}

TEST(WfstNetwork, StatesWithoutArcsAndArcsPresentIsInvalid) {
    // The counts claim no states, three arcs and no final states. No arc data follows, so the
    // refusal has to come from the counts themselves.
    Bytes form = nwsinger2::testing::StoredFormWriter().Put(uint64_t{0}).Put(uint64_t{3}).Put(uint64_t{0}).Bytes();
    WfstNetwork network;
    ExpectThrowWithText<StreamException>([&] { Read(network, form); }, "WfstNetwork::FromStream() Invalid format.");
}

TEST(WfstNetwork, ShortStreamLeavesTheNetworkEmpty) {
    Bytes form = SmallNetwork().Write();
    // One missing byte at the very end means nearly the whole form has been read when the stream
    // runs out.
    form.pop_back();
    WfstNetwork network;
    EXPECT_THROW(Read(network, form), StreamException);
    EXPECT_EQ(network.GetStateCount(), 0u);
}

TEST(WfstNetwork, TextArcWithEpsilonAndFinalLine) {
    StringIdMap inputs;
    StringIdMap outputs;
    WfstNetwork network;
    // Neither line gives a weight, and both the arc and the final state then get 0.
    ASSERT_TRUE(ReadText(network, "0\t1\t<eps>\tb\n1\n", inputs, outputs));
    EXPECT_EQ(network.GetStateCount(), 2u);
    ASSERT_EQ(network.GetArcCount(), 1u);
    EXPECT_EQ(network.GetInputLabel(0), 0u);
    EXPECT_EQ(network.GetOutputLabel(0), outputs.Get("b"));
    // Label 0 is reserved for epsilon, so a real symbol must get another one.
    EXPECT_NE(outputs.Get("b"), 0u);
    EXPECT_EQ(network.GetNextState(0), 1u);
    EXPECT_DOUBLE_EQ(network.GetArcWeight(0), 0.0);
    EXPECT_TRUE(network.IsFinal(1));
    EXPECT_DOUBLE_EQ(network.GetFinalWeight(1), 0.0);
}

TEST(WfstNetwork, TextFinalLinesInAnyOrderAreAllFinal) {
    StringIdMap inputs;
    StringIdMap outputs;
    WfstNetwork network;
    ASSERT_TRUE(ReadText(network, "0 1 a b\n1 2 a b\n2 3 a b\n3 0.5\n1 1.5\n2\n5 2.5\n", inputs, outputs));
    // Only the arcs set the state count: they name states 0 to 3. State 5 occurs in a final line
    // alone, so it is final without raising the count.
    EXPECT_EQ(network.GetStateCount(), 4u);
    EXPECT_EQ(network.GetFinalCount(), 4u);
    const struct {
        uint64_t state;
        bool final;
        double weight;
    } expected[] = {{0, false, 0.0}, {1, true, 1.5}, {2, true, 0.0}, {3, true, 0.5}, {4, false, 0.0}, {5, true, 2.5}};
    for (const auto& e : expected) {
        EXPECT_EQ(network.IsFinal(e.state), e.final) << e.state;
        EXPECT_DOUBLE_EQ(network.GetFinalWeight(e.state), e.weight) << e.state;
    }
}

TEST(WfstNetwork, TextFinalLineTwiceForOneStateEmptiesTheNetwork) {
    StringIdMap inputs;
    StringIdMap outputs;
    WfstNetwork network;
    // The weights 0.5 and 2 conflict and neither wins; the arc already read is dropped as well.
    EXPECT_FALSE(ReadText(network, "0 1 a b\n1 0.5\n1 2\n", inputs, outputs));
    EXPECT_EQ(network.GetStateCount(), 0u);
    EXPECT_EQ(network.GetFinalCount(), 0u);
}

TEST(WfstNetwork, TextLineOfUnknownShapeEmptiesTheNetwork) {
    // An arc line has four or five fields, so three and six are refused. The double tab makes an
    // empty field that counts: were it skipped, the line would read as "0 1", a valid final line.
    for (const char* text : {"0 1 a b\n0 1 a\n", "0 1 a b 1.0 extra\n", "0\t\t1\n"}) {
        SCOPED_TRACE(text);
        StringIdMap inputs;
        StringIdMap outputs;
        WfstNetwork network;
        EXPECT_FALSE(ReadText(network, text, inputs, outputs));
        EXPECT_EQ(network.GetStateCount(), 0u);
        EXPECT_EQ(network.GetFinalCount(), 0u);
    }
}

TEST(WfstNetwork, TextArcsAreGroupedBySourceAndSortedByInput) {
    StringIdMap inputs;
    StringIdMap outputs;
    // Input ids follow first appearance: c = 1, a = 2, b = 3.
    const std::string text =
        "  2 0 c x 1.5 \r\n"
        "\n"
        "0 1 a x\n"
        "0 5 c y -2\n"
        "0 1 <epsilon> y\n"
        "2 1 b x\n";
    WfstNetwork network;
    ASSERT_TRUE(ReadText(network, text, inputs, outputs));
    // State 1 is the gap, 3 and 4 come from destination 5.
    EXPECT_EQ(network.GetStateCount(), 6u);
    ASSERT_EQ(network.GetArcCount(), 5u);
    const uint64_t a = inputs.Get("a");
    const uint64_t b = inputs.Get("b");
    const uint64_t c = inputs.Get("c");
    EXPECT_EQ(network.GetStateArcCount(0), 3u);
    EXPECT_EQ(network.GetStateArcCount(1), 0u);
    EXPECT_EQ(network.GetStateArcCount(2), 2u);
    EXPECT_EQ(network.GetStateArcCount(5), 0u);
    // Arcs 0 to 2 belong to state 0 and arcs 3 and 4 to state 2. State 0's labels are 0, 1, 2, so
    // c comes before a: the sort goes by id, not by spelling.
    const std::vector<uint64_t> expectedInputs = {0, c, a, c, b};
    const std::vector<uint64_t> expectedNext = {1, 5, 1, 0, 1};
    for (uint64_t arc = 0; arc < 5; ++arc) {
        EXPECT_EQ(network.GetInputLabel(arc), expectedInputs[arc]) << arc;
        EXPECT_EQ(network.GetNextState(arc), expectedNext[arc]) << arc;
    }
    EXPECT_EQ(network.GetFirstArc(2), 3u);
    // A state without arcs still has a start; here it is 5, the end of the table.
    EXPECT_EQ(network.GetFirstArc(5), 5u);
    // Sorting must move the weight with its arc: -2 belongs to the line "0 5 c y -2", now second
    // in state 0's run.
    EXPECT_DOUBLE_EQ(network.GetArcWeight(1), -2.0);
}

TEST(WfstNetwork, TextSymbolsMapToLabels) {
    struct Case {
        const char* symbol;
        const char* mapped;  // nullptr: epsilon
    };
    // Epsilon is known in all lower or all upper case only. A lower-case "0x" with exactly two hex
    // digits stands for that byte, which lets a symbol be a blank although blanks separate fields;
    // other spellings stay literal.
    const Case cases[] = {
        {"<eps>", nullptr}, {"<epsilon>", nullptr}, {"<EPS>", nullptr}, {"<EPSILON>", nullptr},
        {"0x41", "A"},      {"0x20", " "},          {"0xfF", "\xff"},   {"0X41", "0X41"},
        {"0x4", "0x4"},     {"0x4g", "0x4g"},       {"0x411", "0x411"}, {"<Eps>", "<Eps>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        StringIdMap inputs;
        StringIdMap outputs;
        WfstNetwork network;
        // The symbol stands on both sides to show that input and output follow the same mapping,
        // and fresh maps keep the cases apart.
        ASSERT_TRUE(ReadText(network, std::string("0 1 ") + c.symbol + " " + c.symbol + "\n", inputs, outputs));
        const uint64_t expected = c.mapped == nullptr ? 0 : inputs.Get(c.mapped);
        if (c.mapped != nullptr) {
            EXPECT_NE(expected, 0u);
        }
        EXPECT_EQ(network.GetInputLabel(0), expected);
        EXPECT_EQ(network.GetOutputLabel(0), c.mapped == nullptr ? 0 : outputs.Get(c.mapped));
    }
}

TEST(WfstNetwork, TextFieldThatIsNotANumberThrows) {
    StringIdMap inputs;
    StringIdMap outputs;
    WfstNetwork network;
    // The line has the four fields of an arc, so its shape passes and the number conversion fails.
    // Callers must expect this exception besides a false result.
    EXPECT_THROW(ReadText(network, "x 1 a b\n", inputs, outputs), std::invalid_argument);
    EXPECT_THROW(ReadText(network, "0 1 a b heavy\n", inputs, outputs), std::invalid_argument);
}

TEST(WfstNetwork, TextWithWeightedEpsilonCycleIsRefused) {
    StringIdMap inputs;
    StringIdMap outputs;
    WfstNetwork network;
    // One weighted arc is enough to refuse the cycle, even though the way back weighs 0.
    EXPECT_FALSE(ReadText(network, "0 1 <eps> a 1\n1 0 <eps> b 0\n1\n", inputs, outputs));
    EXPECT_EQ(network.GetStateCount(), 0u);
    // The same object is usable after a refusal. The self-loop of weight 3 is accepted because it
    // consumes a, so it is no epsilon cycle.
    EXPECT_TRUE(ReadText(network, "0 1 <eps> a 0\n1 0 <eps> b 0\n1 1 a a 3\n1\n", inputs, outputs));
    EXPECT_EQ(network.GetStateCount(), 2u);
}

TEST(WfstNetwork, TextNetworkRoundTripsThroughTheBinaryForm) {
    StringIdMap inputs;
    StringIdMap outputs;
    WfstNetwork network;
    // State 0's arcs are split by a line of state 1, so the written form is valid only if the text
    // reader grouped them.
    ASSERT_TRUE(ReadText(network, "0 1 a b 0.5\n1 2 <eps> c\n0 2 b b 3\n1 1.5\n2\n", inputs, outputs));
    const Bytes form = FormOf(network);
    WfstNetwork read;
    Read(read, form);
    EXPECT_EQ(FormOf(read), form);
    EXPECT_DOUBLE_EQ(read.GetFinalWeight(1), 1.5);
}

// FindArc returns a position counted from the state's first arc, not from the start of the table:
// label 3 in state 1 gives 0 although that arc is number 4. With no label that high, it returns
// the run's length. Label 0 is the exception, as it gives the length unless the run starts with an
// epsilon arc. A result inside the run is not yet a match: in state 0, label 3 gives position 3,
// which holds label 5, so a caller must compare the label found there.
TEST(WfstNetwork, FindArcGivesTheLowerBoundOfTheLabel) {
    NetworkForm form;
    form.firstArc = {0, 4, 5};
    form.arcCount = {4, 1, 0};
    form.input = {0, 2, 2, 5, 3};
    form.output = {0, 0, 0, 0, 0};
    form.next = {1, 1, 2, 2, 2};
    form.weight = {0, 0, 0, 0, 0};
    WfstNetwork network;
    Read(network, form.Write());
    struct Case {
        uint64_t state;
        uint64_t label;
        uint64_t position;
    };
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 2, 1}, {0, 3, 3}, {0, 6, 4},  // state 0 starts with an epsilon arc
        {1, 0, 1}, {1, 3, 0}, {1, 4, 1},                        // no epsilon arc: epsilon gives the run's length
        {2, 0, 0}, {2, 7, 0},                                   // no arcs at all
    };
    for (const Case& c : cases) EXPECT_EQ(network.FindArc(c.state, c.label), c.position) << c.state << "/" << c.label;
}
