/*
 * Turns the fuzzer's bytes into a curve segment tree and then a timing tree, whose numbers may be
 * missing, negative, huge or NaN, and runs each through its decoder. The curve half also encodes
 * the decoded store again. Both halves draw from one byte provider in a fixed order, so what the
 * first tree consumes decides what is left for the second. A broken rule calls abort, which the
 * fuzzer reports as a crash.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "app/songedits/CurveSegments.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/TimingDifferences.h"

// Any curve segment or timing-difference tree a saved project or track state may
// hold, decoded into stores: a store grows only up to the stretch the tree names and
// never beyond the curve limit, and a timing list never changes its length.

namespace cantelo {

namespace {

namespace ids = ParameterTreeIds;

constexpr int kMostChildren = 24;
constexpr int64_t kLimit = 1 << 16;

// A void result, the default case, stands for a property that is left off the tree.
juce::var MakeNumber(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 5)) {
        // Stores start with at most 64 values, so this range often lands inside one or just before
        // its start.
        case 0: return input.ConsumeIntegralInRange(-4, 40);
        case 1: return input.ConsumeIntegral<int>();
        case 2: return static_cast<juce::int64>(input.ConsumeIntegral<int64_t>());
        case 3: return input.ConsumeFloatingPoint<double>();
        case 4: return std::numeric_limits<double>::quiet_NaN();
        default: return {};
    }
}

void MaybeSet(FuzzedDataProvider& input, juce::ValueTree& tree, const juce::Identifier& name) {
    const juce::var value = MakeNumber(input);
    if (!value.isVoid()) tree.setProperty(name, value, nullptr);
}

juce::ValueTree MakeTree(FuzzedDataProvider& input, const juce::Identifier& type) {
    juce::ValueTree tree(type);
    MaybeSet(input, tree, ids::Index);
    MaybeSet(input, tree, ids::Length);
    const int children = input.ConsumeIntegralInRange(0, kMostChildren);
    // Once the bytes run out each draw gives its lowest value, so further children would all be
    // alike.
    for (int i = 0; i < children && input.remaining_bytes() > 0; ++i) {
        juce::ValueTree child(input.ConsumeBool() ? ids::Data : juce::Identifier("Other"));
        MaybeSet(input, child, ids::Index);
        MaybeSet(input, child, ids::Repeat);
        MaybeSet(input, child, ids::Value);
        tree.appendChild(child, nullptr);
    }
    return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);

    const juce::ValueTree segment = MakeTree(input, "LogF0CTick");
    std::vector<double> store(static_cast<size_t>(input.ConsumeIntegralInRange(0, 64)), 1.0);
    const size_t before = store.size();
    DecodeCurveSegment(segment, store, kLimit);
    // The store starts with at most 64 values, so the larger bound here is in effect kLimit,
    // 65536.
    if (store.size() > std::max<size_t>(before, static_cast<size_t>(kLimit))) std::abort();
    const juce::ValueTree encoded = EncodeCurveSegment("LogF0CTick", store, 0, -1);
    if (!store.empty() && !encoded.isValid()) std::abort();

    const juce::ValueTree timing = MakeTree(input, ids::Timing);
    std::vector<double> values(static_cast<size_t>(input.ConsumeIntegralInRange(0, 64)), 0.5);
    const size_t count = values.size();
    ApplyTimingDifferences(timing, values);
    if (values.size() != count) std::abort();
    std::vector<double> decoded;
    DecodeTimingDifferences(timing, values, decoded);
    // The decoder may leave the output empty, but a filled one must hold one value for each value
    // given.
    if (!decoded.empty() && decoded.size() != count) std::abort();
    return 0;
}

}  // namespace cantelo
