#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace cantelo {

// What the audio thread hands a recording: each block's marks, the notes in it and
// the host stopping, in order, through a ring allocated up front. A full ring drops
// what does not fit (the message thread empties it every few milliseconds).
struct CaptureEntry {
    enum class Kind : int { kMarks, kNoteOn, kNoteOff, kHostStopped };
    Kind kind = Kind::kMarks;
    int tick = 0;
    int noteNumber = 0;  // notes
    int numerator = 4;   // marks
    int denominator = 4;
    double bpm = 120.0;
};

class MidiCaptureQueue {
public:
    static constexpr int kCapacity = 4096;

    // The audio thread's side; false when the entry was dropped.
    bool Push(const CaptureEntry& entry) {
        const auto scope = fifo.write(1);
        if (scope.blockSize1 == 0) return false;
        entries[static_cast<size_t>(scope.startIndex1)] = entry;
        return true;
    }

    // The message thread's side: every queued entry in order.
    template <typename Handler>
    void Drain(Handler&& handle) {
        for (;;) {
            CaptureEntry entry;
            {
                const auto scope = fifo.read(1);
                if (scope.blockSize1 == 0) return;
                entry = entries[static_cast<size_t>(scope.startIndex1)];
            }
            handle(entry);
        }
    }

private:
    juce::AbstractFifo fifo{kCapacity};
    std::array<CaptureEntry, kCapacity> entries{};
};

}  // namespace cantelo
