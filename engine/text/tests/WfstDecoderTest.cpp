/*
 * Drives a WfstDecoder over small weighted networks and checks which path wins, how hypotheses are
 * pruned and what a refused call leaves behind. The order of use is one Transit per input symbol,
 * then Finalize, then GetResult. Most networks are written as text and read by TextNetwork, while
 * Decode runs a whole input and turns the output labels back into text. The last test builds
 * random networks and compares the decoder with an exhaustive walk over all paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/WfstDecoder.h"
#include "engine/text/WfstNetwork.h"
#include "engine/text/tests/StoredFormWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::NetworkForm;
using Labels = std::vector<uint64_t>;

namespace {

// A network read from the text form, with its symbol maps.
struct TextNetwork {
    StringIdMap inputs;
    StringIdMap outputs;
    WfstNetwork network;

    // A line with two states and two symbols is an arc, with an optional weight at its end; a line
    // with a single state, also with an optional weight, marks that state as final.
    explicit TextNetwork(const std::string& text) {
        ConverterFromStringToInputStream stream(text);
        // A constructor cannot use the ASSERT macros, which return from the function, so a bad
        // network is reported by throwing.
        if (!network.FromTextStream(stream, inputs, outputs)) throw std::runtime_error("bad test network");
    }
    // An unknown symbol gives 0, which is the epsilon label and is refused by Transit.
    uint64_t In(const std::string& symbol) const { return inputs.Get(symbol); }
    std::vector<std::string> Texts(const Labels& labels) const {
        std::vector<std::string> texts;
        for (const uint64_t label : labels) texts.push_back(outputs.GetString(static_cast<uint32_t>(label)));
        return texts;
    }
};

// Continues from wherever the decoder stands, so a caller may already have fed it symbols. Failure
// comes back as a marker text in angle brackets, and the score is written on success alone.
std::vector<std::string> Decode(const TextNetwork& net, WfstDecoder& decoder, const std::vector<std::string>& input,
                                double* score = nullptr) {
    for (const std::string& symbol : input) {
        if (!decoder.Transit(net.In(symbol))) return {"<died>"};
    }
    if (!decoder.Finalize()) return {"<not final>"};
    Labels outputs;
    const double best = decoder.GetResult(0, outputs);
    if (score != nullptr) *score = best;
    return net.Texts(outputs);
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(WfstDecoder, FollowsEpsilonArcsAndAddsTheFinalWeight) {
    const TextNetwork net(
        "0 1 a A 1\n"
        "1 2 <eps> B 2\n"
        "2 3 b C 4\n"
        "1 3 b D 1\n"
        "3 0.5\n");
    for (const uint8_t policy : {WfstDecoder::Max, WfstDecoder::Min}) {
        WfstDecoder decoder(net.network);
        decoder.SetPolicy(policy);
        double score = 0.0;
        const Texts outputs = Decode(net, decoder, {"a", "b"}, &score);
        // After "a" the search must stand in state 1 and, through the epsilon arc, in state 2. Max
        // then takes A B C with 1 + 2 + 4 + 0.5 = 7.5, and Min takes A D with 1 + 1 + 0.5 = 2.5.
        if (policy == WfstDecoder::Max) {
            EXPECT_EQ(outputs, (Texts{"A", "B", "C"}));
            EXPECT_DOUBLE_EQ(score, 7.5);
        } else {
            EXPECT_EQ(outputs, (Texts{"A", "D"}));
            EXPECT_DOUBLE_EQ(score, 2.5);
        }
        // Both paths meet in state 3, where just the better one is kept.
        EXPECT_EQ(decoder.GetResultSize(), 1u);
    }
}

TEST(WfstDecoder, EpsilonInputIsRefusedAndChangesNothing) {
    const TextNetwork net("0 1 a A 1\n1 2 b B 1\n2\n");
    WfstDecoder decoder(net.network);
    ASSERT_TRUE(decoder.Transit(net.In("a")));
    EXPECT_FALSE(decoder.Transit(0));
    // The hypothesis reached by "a" is still there, and "b" continues from it.
    EXPECT_EQ(decoder.GetResultSize(), 1u);
    EXPECT_TRUE(decoder.Transit(net.In("b")));
    EXPECT_TRUE(decoder.Finalize());
}

TEST(WfstDecoder, FinalizeBeforeAnySymbolFindsNothingEvenWhenTheStartIsFinal) {
    const TextNetwork net("0 1 a A\n0\n1\n");
    WfstDecoder decoder(net.network);
    // State 0 is marked final, but no hypothesis exists until a symbol has been read.
    EXPECT_FALSE(decoder.Finalize());
    EXPECT_EQ(decoder.GetResultSize(), 0u);
}

TEST(WfstDecoder, EqualScoresKeepTheFirstArrival) {
    // Both arcs reach state 1 with weight 1; X sorts before Y (ids 1 and 2).
    const TextNetwork net("0 1 a X 1\n0 1 a Y 1\n1\n");
    for (const uint8_t policy : {WfstDecoder::Max, WfstDecoder::Min}) {
        WfstDecoder decoder(net.network);
        decoder.SetPolicy(policy);
        // A later arrival has to be strictly better to replace the earlier one, under either
        // policy.
        EXPECT_EQ(Decode(net, decoder, {"a"}), (Texts{"X"})) << int(policy);
    }
}

TEST(WfstDecoder, BandWidthPrunesToTheBestHypotheses) {
    const TextNetwork net("0 1 a X 1\n0 2 a Y 2\n0 3 a Z 3\n1 4 b P 0\n2 4 b Q 0\n3 4 b R 0\n4\n");
    WfstDecoder unlimited(net.network);
    ASSERT_TRUE(unlimited.Transit(net.In("a")));
    // The three arcs lead to three different states, so nothing is merged before pruning.
    EXPECT_EQ(unlimited.GetResultSize(), 3u);

    // The arcs arrive in the order X, Y, Z: under Max the best comes last.
    const struct {
        uint8_t policy;
        Texts best;
    } cases[] = {{WfstDecoder::Min, {"X", "P"}}, {WfstDecoder::Max, {"Z", "R"}}};
    for (const auto& c : cases) {
        WfstDecoder narrow(net.network);
        narrow.SetPolicy(c.policy);
        narrow.SetSearchBandWidth(1);
        ASSERT_TRUE(narrow.Transit(net.In("a")));
        EXPECT_EQ(narrow.GetResultSize(), 1u) << int(c.policy);
        // Only "b" is fed here because "a" was read above; the result still holds the output of
        // the first step.
        EXPECT_EQ(Decode(net, narrow, {"b"}), c.best) << int(c.policy);
    }
}

TEST(WfstDecoder, RefusesBadSettingsAndKeepsTheOldOnes) {
    const TextNetwork net("0 1 a X 1\n0 2 a Y 2\n1\n2\n");
    WfstDecoder decoder(net.network);
    decoder.SetPolicy(WfstDecoder::Min);
    decoder.SetSearchBandWidth(1);
    ExpectThrowWithText<std::logic_error>([&] { decoder.SetPolicy(2); }, "WfstDecoder::SetPolicy() Unknown policy.");
    ExpectThrowWithText<std::logic_error>([&] { decoder.SetSearchBandWidth(0); },
                                          "WfstDecoder::SetSearchBandWidth(). Zero is not allowed.");
    // The arcs weigh 1 and 2. One surviving hypothesis with score 1 shows that both the width of 1
    // and the Min policy outlived the refused calls.
    ASSERT_TRUE(decoder.Transit(net.In("a")));
    EXPECT_EQ(decoder.GetResultSize(), 1u);
    EXPECT_TRUE(decoder.Finalize());
    Labels outputs;
    EXPECT_DOUBLE_EQ(decoder.GetResult(0, outputs), 1.0);
}

TEST(WfstDecoder, GetResultRefusesAnIndexPastTheEndAndSkipsEpsilonOutputs) {
    const TextNetwork net("0 1 a <eps> 1\n1 2 <eps> <eps> 1\n2\n");
    WfstDecoder decoder(net.network);
    ASSERT_TRUE(decoder.Transit(net.In("a")));
    ASSERT_TRUE(decoder.Finalize());
    // The old contents must be cleared, since the path yields no output labels at all.
    Labels outputs{7, 8};
    // Epsilon outputs are left out of the list, but the weights of their arcs still count: 1 + 1 =
    // 2.
    EXPECT_DOUBLE_EQ(decoder.GetResult(0, outputs), 2.0);
    EXPECT_TRUE(outputs.empty());
    ExpectThrowWithText<std::logic_error>([&] { decoder.GetResult(1, outputs); },
                                          "Failed to get WFST result. Hypothesis index is too large.");
}

TEST(WfstDecoder, FinalizeDropsHypothesesInNonFinalStates) {
    const TextNetwork net("0 1 a X 100\n0 2 a Y 1\n2\n");
    WfstDecoder decoder(net.network);
    ASSERT_TRUE(decoder.Transit(net.In("a")));
    EXPECT_EQ(decoder.GetResultSize(), 2u);
    // The path to state 1 weighs 100 but ends in a non-final state, so it is dropped whatever its
    // score, and index 0 then refers to the path through state 2.
    ASSERT_TRUE(decoder.Finalize());
    EXPECT_EQ(decoder.GetResultSize(), 1u);
    Labels outputs;
    EXPECT_DOUBLE_EQ(decoder.GetResult(0, outputs), 1.0);
}

TEST(WfstDecoder, SymbolWithoutArcsEndsTheSearchAndTheNextTransitStartsAgain) {
    const TextNetwork net("0 1 a X\n1 2 b Y\n2\n");
    WfstDecoder decoder(net.network);
    ASSERT_TRUE(decoder.Transit(net.In("a")));
    // State 1 has no arc for "a", so the last hypothesis dies and the result list becomes empty.
    EXPECT_FALSE(decoder.Transit(net.In("a")));
    EXPECT_EQ(decoder.GetResultSize(), 0u);
    EXPECT_FALSE(decoder.Finalize());
    // No reset call is needed: the next Transit begins at the start state again.
    EXPECT_EQ(Decode(net, decoder, {"a", "b"}), (Texts{"X", "Y"}));
}

TEST(WfstDecoder, NetworkWithoutStatesHoldsNoHypothesis) {
    StringIdMap symbols;
    WfstNetwork network;
    // A lone final-state line without any arc gives a network with no states.
    ConverterFromStringToInputStream text("0\n");
    ASSERT_TRUE(network.FromTextStream(text, symbols, symbols));
    ASSERT_EQ(network.GetStateCount(), 0u);
    WfstDecoder decoder(network);
    decoder.SetPolicy(WfstDecoder::Min);
    // Label 1 is not epsilon, so the refusal comes from the lack of states.
    EXPECT_FALSE(decoder.Transit(1));
    EXPECT_FALSE(decoder.Finalize());
    EXPECT_EQ(decoder.GetResultSize(), 0u);
}

namespace {

// Random acyclic networks: arcs only lead to higher states, weights are
// multiples of 0.5 (sums are exact, so ties are real ties).
NetworkForm RandomAcyclicNetwork(std::mt19937& random) {
    std::uniform_int_distribution<int> stateCount(1, 6);
    std::uniform_int_distribution<int> arcsPerState(0, 4);
    // Label 0 is epsilon, so both label ranges include arcs that read or write nothing.
    std::uniform_int_distribution<int> inputLabel(0, 2);
    std::uniform_int_distribution<int> outputLabel(0, 3);
    std::uniform_int_distribution<int> halfSteps(-4, 4);
    std::bernoulli_distribution isFinal(0.5);
    const int states = stateCount(random);
    NetworkForm form;
    for (int state = 0; state < states; ++state) {
        struct Arc {
            uint64_t input, output, next;
            double weight;
        };
        std::vector<Arc> arcs;
        // The last state has no higher state to lead to and therefore gets no arcs; the range for
        // the next state would be empty.
        if (state + 1 < states) {
            std::uniform_int_distribution<int> next(state + 1, states - 1);
            for (int n = arcsPerState(random); n > 0; --n) {
                // Values inside braces are evaluated from left to right, so the order of the
                // random draws is fixed.
                arcs.push_back({uint64_t(inputLabel(random)), uint64_t(outputLabel(random)), uint64_t(next(random)),
                                0.5 * halfSteps(random)});
            }
        }
        // Orders the arcs of a state by input label, while arcs with equal labels keep the order
        // in which they were drawn.
        std::stable_sort(arcs.begin(), arcs.end(), [](const Arc& a, const Arc& b) { return a.input < b.input; });
        // The first arc index is the number of arcs stored so far, so it must be taken before this
        // state's arcs are added. States with 2, 0 and 3 arcs start at 0, 2 and 2.
        form.firstArc.push_back(form.input.size());
        form.arcCount.push_back(uint32_t(arcs.size()));
        for (const Arc& arc : arcs) {
            form.input.push_back(arc.input);
            form.output.push_back(arc.output);
            form.next.push_back(arc.next);
            form.weight.push_back(arc.weight);
        }
        if (isFinal(random)) {
            form.finalState.push_back(state);
            form.finalWeight.push_back(0.5 * halfSteps(random));
        }
    }
    return form;
}

// One complete path: the score includes the final weight, and the outputs leave out epsilon
// labels.
struct Accepted {
    double score;
    Labels outputs;
};

// Every path from state 0 that reads the whole input and ends in a final state.
void Enumerate(const WfstNetwork& network, uint64_t state, const Labels& input, size_t position, double score,
               Labels& outputs, std::vector<Accepted>& accepted) {
    // There is no return after a match, because epsilon arcs may lead on to further final states.
    // The recursion ends because arcs lead only to higher states.
    if (position == input.size() && network.IsFinal(state)) {
        accepted.push_back({score + network.GetFinalWeight(state), outputs});
    }
    const uint64_t first = network.GetFirstArc(state);
    for (uint64_t arc = first; arc < first + network.GetStateArcCount(state); ++arc) {
        const uint64_t label = network.GetInputLabel(arc);
        size_t next = position;
        if (label != 0) {
            // An arc with a real label needs a matching symbol at this position; an epsilon arc is
            // followed without moving on in the input.
            if (position == input.size() || input[position] != label) continue;
            ++next;
        }
        if (network.GetOutputLabel(arc) != 0) outputs.push_back(network.GetOutputLabel(arc));
        Enumerate(network, network.GetNextState(arc), input, next, score + network.GetArcWeight(arc), outputs,
                  accepted);
        // Undoes the push above, so the shared output list is unchanged for the next arc and for
        // the caller.
        if (network.GetOutputLabel(arc) != 0) outputs.pop_back();
    }
}

}  // namespace

TEST(WfstDecoder, BestScoreEqualsExhaustiveSearchOnRandomAcyclicNetworks) {
    std::mt19937 random(34);
    std::uniform_int_distribution<int> inputLength(1, 4);
    std::uniform_int_distribution<int> symbol(1, 2);
    int acceptedInputs = 0;
    for (int n = 0; n < 50; ++n) {
        const NetworkForm form = RandomAcyclicNetwork(random);
        const std::vector<uint8_t> bytes = form.Write();
        ConstMemoryStream stream(bytes.data(), bytes.size());
        WfstNetwork network;
        network.FromStream(stream);
        for (int trial = 0; trial < 6; ++trial) {
            // The length starts at 1 because Finalize finds nothing before the first symbol, while
            // the exhaustive walk would accept an empty input at a final start state.
            Labels input(inputLength(random));
            for (uint64_t& label : input) label = symbol(random);
            Labels outputs;
            std::vector<Accepted> accepted;
            Enumerate(network, 0, input, 0, 0.0, outputs, accepted);
            for (const uint8_t policy : {WfstDecoder::Max, WfstDecoder::Min}) {
                SCOPED_TRACE(::testing::Message()
                             << "network " << n << " trial " << trial << " policy " << int(policy));
                WfstDecoder decoder(network);
                decoder.SetPolicy(policy);
                bool alive = true;
                // Once a Transit fails, the remaining ones must be skipped: another call would
                // start the search again from the start state and could accept the tail of the
                // input.
                for (const uint64_t label : input) alive = alive && decoder.Transit(label);
                const bool found = alive && decoder.Finalize();
                ASSERT_EQ(found, !accepted.empty());
                if (!found) continue;
                // Counted once per policy, so an accepted input adds 2 and the total can reach 50
                // * 6 * 2 = 600.
                ++acceptedInputs;
                double best = accepted[0].score;
                for (const Accepted& a : accepted) {
                    best = policy == WfstDecoder::Max ? std::max(best, a.score) : std::min(best, a.score);
                }
                Labels decoded;
                // Exact comparison of doubles is sound here, since all weights are small multiples
                // of 0.5 and their sums are not rounded.
                EXPECT_EQ(decoder.GetResult(0, decoded), best);
                // The decoded outputs are those of some best path.
                bool matches = false;
                // Several paths may share the best score, so the decoded outputs have to match one
                // of them, not a particular one.
                for (const Accepted& a : accepted) matches = matches || (a.score == best && a.outputs == decoded);
                EXPECT_TRUE(matches);
                // Results are sorted best first.
                for (uint64_t i = 1; i < decoder.GetResultSize(); ++i) {
                    Labels ignored;
                    const double previous = decoder.GetResult(i - 1, ignored);
                    const double current = decoder.GetResult(i, ignored);
                    // Equal neighbours are allowed, as different final states can end with the
                    // same score.
                    EXPECT_TRUE(policy == WfstDecoder::Max ? previous >= current : previous <= current);
                }
            }
        }
    }
    // The random networks must exercise accepted inputs, not only dead ends.
    EXPECT_GT(acceptedInputs, 50);
}
