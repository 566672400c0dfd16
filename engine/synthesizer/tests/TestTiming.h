/*
 * Finds the phoneme that a frame belongs to by walking through the phoneme lengths and adding them
 * up. With lengths 3 and 2, frame 4 is frame 1 of phoneme 1.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2::testing {

// A timing of phonemes of the given lengths, one state each.
class TestTiming : public ITimingInfoGetter {
public:
    explicit TestTiming(std::vector<uint32_t> phonemeLengths) : lengths_(std::move(phonemeLengths)) {}

    TimingInfo GetTimingInfo(uint64_t frame) override {
        // Starting from a fresh record means that a frame past the last phoneme gets the default
        // values, not those of the previous call.
        record_ = TimingInfo();
        uint64_t start = 0;
        for (size_t p = 0; p < lengths_.size(); ++p) {
            // A phoneme of length zero never matches and is passed over.
            if (frame < start + lengths_[p]) {
                record_.phonemeIndex = static_cast<uint16_t>(p);
                record_.frameInPhoneme = static_cast<uint32_t>(frame - start);
                record_.frameInState = record_.frameInPhoneme;
                record_.phonemeLength = lengths_[p];
                record_.stateLength = lengths_[p];
                record_.stateCount = 1;
                break;
            }
            start += lengths_[p];
        }
        return record_;
    }
    // The state index is ignored, since a phoneme has one state; an unknown phoneme makes at()
    // throw.
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t) override { return lengths_.at(phoneme); }

private:
    std::vector<uint32_t> lengths_;
    TimingInfo record_;
};

}  // namespace nwsinger2::testing
