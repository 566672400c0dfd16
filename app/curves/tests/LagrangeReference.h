#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace cantelo {

// A sequence resampled to m values as a block's length change is specified, done here
// on its own: the interpolator's history filled by a run over the reversed sequence,
// then a run over the sequence; past the end the last value holds.
inline std::vector<double> LagrangeReference(std::vector<float> sequence, int m, double ratio) {
    juce::LagrangeInterpolator interpolator;
    std::vector<float> reversed(sequence.rbegin(), sequence.rend()), out(static_cast<size_t>(m));
    reversed.resize(reversed.size() + 8, reversed.back());
    sequence.resize(sequence.size() + 8, sequence.back());
    interpolator.reset();
    interpolator.process(1.0 / ratio, reversed.data(), out.data(), m);
    interpolator.process(1.0 / ratio, sequence.data(), out.data(), m);
    return {out.begin(), out.end()};
}

}  // namespace cantelo
