#pragma once

#include <cstdint>

namespace nwsinger2 {

// Per-frame timing of the song, as every frame-rate reader sees it.
class ITimingInfoGetter {
public:
    // The timing of one frame. A record whose phoneme length or state length
    // is 0 is not timed: a reader that gets one has reached the end of the song.
    class TimingInfo {
    public:
        virtual ~TimingInfo() = default;

        bool IsFilled() const { return phonemeLength != 0 && stateLength != 0; }

        uint16_t phonemeIndex = 0;
        uint8_t stateIndex = 0;
        uint32_t frameInPhoneme = 0;
        uint32_t frameInState = 0;
        uint32_t phonemeLength = 0;
        uint32_t stateLength = 0;
        uint8_t stateCount = 0;
    };

    virtual ~ITimingInfoGetter() = default;
    // By value: a timing need not keep a record for every frame.
    virtual TimingInfo GetTimingInfo(uint64_t frame) = 0;
    // Frames of one state of one phoneme; the state is below the state count.
    virtual uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) = 0;
};

}  // namespace nwsinger2
