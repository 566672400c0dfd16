// The stand-in engine's span set is what the whole-curve set leaves, built on what it
// holds only where it holds the values of the mark given.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/songtrack/tests/FakeSingerEngine.h"
#include "engine/api/NWNeuralVoice.h"

namespace cantelo {

namespace {

constexpr uint64_t kPitchKind = 6;
constexpr uint64_t kVolumeKind = 7;
// Marks a value left to the engine in the cases below, as opposed to one the curve sets.
constexpr double kGiven = -2e10;

const std::vector<double> kFirst = {0.5, 0.25, 0.75, 1.0, 0.125, 2.0};
// Differs from kFirst only at indexes 2 and 3, so a span with first 2 and count 2 covers the whole
// difference in either direction.
const std::vector<double> kStretchChanged = {0.5, 0.25, 3.0, 3.5, 0.125, 2.0};

// The engine a case runs on, and whether its calls go as spans or whole.
struct Calls {
    FakeSingerEngine& engine;
    bool spans;
    // In span mode this covers the full list and names 0 as the held mark, which no case gives to
    // a curve, so it starts afresh and only labels the values with mark.
    void Set(uint64_t kind, const std::vector<double>& values, uint64_t mark) {
        if (spans)
            engine.SetParameterSpan(kind, values, 0, values.size(), 0, mark);
        else
            engine.SetParameter(kind, values);
    }
    // The values are always the full curve; first and count tell which of them differ from those
    // set under held, and mark labels the result. The whole-curve engine ignores these hints and
    // gets the same list.
    void Span(uint64_t kind, const std::vector<double>& values, size_t first, size_t count, uint64_t held,
              uint64_t mark) {
        if (spans)
            engine.SetParameterSpan(kind, values, first, count, held, mark);
        else
            engine.SetParameter(kind, values);
    }
};

struct SpanCase {
    const char* name;
    std::function<void(Calls&)> run;
    // How many calls of the run the span engine is expected to build on held values, rather than
    // take whole.
    int builtOnHeld;
};

}  // namespace

TEST(StandInCurveSpans, ASpanSetLeavesWhatTheWholeSetLeavesAndBuildsOnlyOnTheMarkedValues) {
    const std::vector<double> allUnset(kFirst.size(), kGiven);
    const std::vector<SpanCase> cases = {
        {"a stretch over the set values",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.Span(kPitchKind, kStretchChanged, 2, 2, 7, 8);
         },
         1},
        {"nothing changed after an unset",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.engine.UnsetParameter(kPitchKind);
             // A count of 0 claims that nothing changed since mark 7. The expected 1 shows that
             // the values outlive one unset.
             c.Span(kPitchKind, kFirst, 0, 0, 7, 7);
         },
         1},
        {"a stretch after an unset",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.engine.UnsetParameter(kPitchKind);
             c.Span(kPitchKind, kStretchChanged, 2, 2, 7, 8);
         },
         1},
        {"two spans in a row",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.Span(kPitchKind, kStretchChanged, 2, 2, 7, 8);
             c.engine.UnsetParameter(kPitchKind);
             // Builds on mark 8, which the span before it made, and goes back to kFirst by the
             // same two indexes; both spans count, hence 2.
             c.Span(kPitchKind, kFirst, 2, 2, 8, 9);
         },
         2},
        {"a whole set since the marked values",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.engine.UnsetParameter(kPitchKind);
             // Called on the engine directly so that even the span run gets a whole set without a
             // mark. Building on mark 7 afterwards would leave 3.0 and 3.5 where kFirst has 0.75
             // and 1.0.
             c.engine.SetParameter(kPitchKind, kStretchChanged);
             c.engine.UnsetParameter(kPitchKind);
             c.Span(kPitchKind, kFirst, 0, 0, 7, 7);
         },
         0},
        {"a whole set over the marked values",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.engine.SetParameter(kPitchKind, kStretchChanged);
             c.Span(kPitchKind, kFirst, 0, 0, 7, 7);
         },
         0},
        {"a second unset that removed nothing",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.engine.UnsetParameter(kPitchKind);
             c.engine.UnsetParameter(kPitchKind);
             // The values kept by the first unset are gone after the second, so the list is taken
             // whole.
             c.Span(kPitchKind, kFirst, 0, 0, 7, 7);
         },
         0},
        {"another mark",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.Span(kPitchKind, kStretchChanged, 2, 2, 6, 8);
         },
         0},
        {"another mark after an unset",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.engine.UnsetParameter(kPitchKind);
             // The count of 0 is relative to mark 6, which the engine does not hold. Trusting it
             // would bring back kFirst's values at indexes 2 and 3, and the comparison of curves
             // would fail.
             c.Span(kPitchKind, kStretchChanged, 0, 0, 6, 8);
         },
         0},
        {"another length",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             // Five values against the six held: even with the right mark, a different length
             // rules out building on them.
             c.Span(kPitchKind, std::vector<double>(kFirst.begin(), kFirst.end() - 1), 0, 0, 7, 8);
         },
         0},
        {"another kind",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             c.Span(kVolumeKind, kFirst, 0, 0, 7, 7);
         },
         0},
        {"every value left to the engine by the stretch",
         [allUnset](Calls& c) {
             c.Set(kPitchKind, {kGiven, kGiven, 1.0, 2.0, kGiven, kGiven}, 7);
             c.Span(kPitchKind, allUnset, 2, 2, 7, 8);
             // Only the span before this one builds on held values. It leaves no value set, so
             // mark 8 has nothing to build on and the total stays at 1.
             c.Span(kPitchKind, kFirst, 0, 0, 8, 9);
         },
         1},
        {"values left to the engine are not held",
         [allUnset](Calls& c) {
             c.Set(kPitchKind, allUnset, 7);
             c.Span(kPitchKind, allUnset, 0, 0, 7, 7);
         },
         0},
        {"a stretch past the end",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             // Indexes 4 to 6 reach past the six values, so the stretch is refused as a hint and
             // the full list is set instead.
             c.Span(kPitchKind, kFirst, 4, 3, 7, 8);
         },
         0},
        {"a new voice since",
         [](Calls& c) {
             c.Set(kPitchKind, kFirst, 7);
             nwsinger2::NWNeuralVoice voice;
             // Initializing again discards the held values, although the mark and the list still
             // match.
             c.engine.Initialize(voice);
             c.Span(kPitchKind, kFirst, 0, 0, 7, 7);
         },
         0},
    };
    for (const SpanCase& spanCase : cases) {
        nwsinger2::NWNeuralVoice voice;
        // Fresh engines for each case keep held values and counters from carrying over into the
        // next.
        FakeSingerEngine spanEngine, wholeEngine;
        spanEngine.Initialize(voice);
        wholeEngine.Initialize(voice);
        Calls spans{spanEngine, true}, whole{wholeEngine, false};
        spanCase.run(spans);
        spanCase.run(whole);
        // Compared apart from the full state below so that a failure prints the differing curves.
        EXPECT_EQ(spanEngine.state.curves, wholeEngine.state.curves) << spanCase.name;
        EXPECT_TRUE(spanEngine.state == wholeEngine.state) << spanCase.name;
        // A span must count as one parameter set, just as a whole set does.
        EXPECT_EQ(spanEngine.parameterSets, wholeEngine.parameterSets) << spanCase.name;
        // The checks above would also pass for an engine that takes every list whole; this one
        // shows that held values were used where allowed and only there.
        EXPECT_EQ(spanEngine.spansBuiltOnHeld, spanCase.builtOnHeld) << spanCase.name;
    }
}

}  // namespace cantelo
