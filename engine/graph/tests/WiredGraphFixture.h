#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/graph/tests/GraphTestDoubles.h"
#include "engine/graph/tests/TestVoice.h"
#include "engine/graph/tests/WiredSynthesizer.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelTime.h"
#include "engine/synthesizer/Matrix.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"

namespace nwsinger2::testing {

// Frame r of a ramp holds r × 10 + c in column c.
inline Matrix<double> Ramp(uint64_t frames, uint64_t width) {
    Matrix<double> matrix(frames, width);
    for (uint64_t r = 0; r < frames; ++r) {
        for (uint64_t c = 0; c < width; ++c) matrix.GetRow(r)[c] = static_cast<double>(r * 10 + c);
    }
    return matrix;
}

// A label whose entries have the given times (seconds and cents) and
// contexts that tell them apart.
inline AnalyzedLabel MakeLabel(const std::vector<LabelTime>& times) {
    AnalyzedLabel label;
    for (size_t i = 0; i < times.size(); ++i) {
        FixedLengthStringList contexts;
        contexts.Add(("p" + std::to_string(i)).c_str());
        label.Add(contexts, 1, times[i]);
    }
    return label;
}

// Phonemes of one second (200 frames) each, sung one after the other.
inline AnalyzedLabel MakeSong(uint64_t phonemes) {
    std::vector<LabelTime> times;
    for (uint64_t i = 0; i < phonemes; ++i) {
        times.emplace_back(static_cast<double>(i), static_cast<double>(i + 1), LabelTime::kNoDuration, 0.0);
    }
    return MakeLabel(times);
}

// A synthesizer of the test voice with a test timing generator of the given
// phoneme lengths and an output node the test chooses; the call log outlives
// the synthesizer.
class WiredGraph : public ::testing::Test {
protected:
    explicit WiredGraph(std::vector<uint32_t> phonemeLengths = {200, 200, 200}) {
        auto timing = std::make_unique<TestTimingGenerator>(log_, std::move(phonemeLengths));
        timing_ = timing.get();
        synthesizer_.SetTiming(std::move(timing));
    }

    void SetUp() override { ASSERT_EQ(voice_.status.GetCode(), 0); }
    // The spies and nodes of the derived fixtures go before the synthesizer:
    // its last release must find them still there.
    void TearDown() override { synthesizer_.Reset(); }

    TestVoice voice_;
    CallLog log_;
    WiredSynthesizer synthesizer_{&voice_.voice, nullptr, nullptr, &voice_.analyzer};
    TestTimingGenerator* timing_ = nullptr;
};

}  // namespace nwsinger2::testing
