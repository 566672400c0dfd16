#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace cantelo {

// Carries a song track processor's notification ids from the thread that raises them
// (the audio thread among them) to the message thread without locking or allocating:
// a fixed ring that the sender fills and the message thread drains. The processor
// sends under its listener lock, so there is one sender at a time, as the ring needs.
// A position change is sent after every block of playback; one still waiting in the
// ring stands for the next, so playback fills at most one slot.
class ProcessorMessageQueue {
public:
    static constexpr int kPositionChanged = 1;
    static constexpr int kSlots = 64;

    // Sender: false when the ring is full and the id was dropped.
    bool Push(int id);
    // Message thread: each waiting id in arrival order, a run of position changes once.
    template <typename Handler>
    void Drain(Handler&& handler) {
        int previous = 0;
        for (;;) {
            int id = 0;
            {
                const juce::AbstractFifo::ScopedRead read(fifo, 1);
                if (read.blockSize1 == 0) return;
                id = ids[static_cast<size_t>(read.startIndex1)];
            }
            if (id != kPositionChanged || previous != kPositionChanged) handler(id);
            previous = id;
        }
    }
    int GetNumWaiting() const { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo{kSlots};
    std::array<int, kSlots> ids{};
    int lastPushed = 0;  // sender side only
};

}  // namespace cantelo
