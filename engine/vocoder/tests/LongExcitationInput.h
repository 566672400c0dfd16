#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/TaskManager.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/vocoder/ExcitationGenerator.h"

namespace nwsinger2::testing {

// A long stretch of frames: voiced runs with a gliding pitch between
// unvoiced ones, band values and delays that move from frame to frame.
struct LongExcitationInput {
    static constexpr uint64_t kFrames = 420;
    static constexpr uint64_t kFrameLength = 240;

    // delayScale: the largest delay as a fraction of the pitch period is
    // 0.4 times it.
    explicit LongExcitationInput(double delayScale = 1.0) {
        for (uint64_t i = 0; i < kFrames; ++i) {
            const bool voiced = (i / 37) % 4 != 3;
            logF0.GetFrames()(i, 0) = voiced ? std::log(110.0 + 3.0 * static_cast<double>(i % 90)) : NoValue;
            for (uint64_t k = 0; k < 11; ++k) {
                bands.GetFrames()(i, k) = 0.5 + 0.45 * std::sin(0.37 * static_cast<double>(i) + static_cast<double>(k));
                bands.GetFrames()(i, 11 + k) = delayScale * 0.1 * static_cast<double>((i + k) % 5);
            }
        }
    }

    // Every sample, read in blocks of the given frame counts in turn.
    std::vector<double> Excite(int type, bool soft, int random, TaskManager* workers,
                               const std::vector<uint64_t>& blocks) {
        ExcitationGenerator generator(logF0, bands, 48000, type, soft, random, 22);
        generator.SetWorkers(workers, 3);
        EXPECT_TRUE(generator.Open());
        std::vector<double> samples;
        std::vector<double> block;
        for (size_t turn = 0;; ++turn) {
            const uint64_t frames = blocks[turn % blocks.size()];
            block.assign(frames * kFrameLength, 0.0);
            VectorParameterWrapper<double> out(block.data(), kFrameLength);
            const uint64_t read = generator.Read(frames, out);
            samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(read * kFrameLength));
            if (read < frames) break;
        }
        return samples;
    }

    MatrixParameterReader<double> logF0{Matrix<double>(kFrames, 1)};
    MatrixParameterReader<double> bands{Matrix<double>(kFrames, 22)};
};

}  // namespace nwsinger2::testing
