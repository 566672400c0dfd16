#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/songtrack/ISingerEngine.h"

namespace cantelo {

// A song track's live playback through the engine: where the next block starts and the
// render of each block, on the audio thread.
//
// A block continues where the last one ended unless the position jumped by more than a
// sample. It renders under the track's lock; a realtime block never waits for that lock:
// while another thread holds it the block is silent. The song's length too is asked under
// the lock (the lock is re-entrant), so a length an edit left unknown never makes playback
// wait. Samples are on the 16-bit full scale (32768).
class TrackPlayback {
public:
    TrackPlayback(ISingerEngine& engine, const juce::CriticalSection& trackLock,
                  std::function<uint64_t()> songLengthInSamples);

    // 0 done or nothing to render, 1 failure; rendered says whether the engine filled out.
    int RenderBlock(int64_t position, int numSamples, double rate, bool realtime, std::vector<double>& out,
                    bool* rendered);
    // The next block starts from the song's beginning, as after a new voice, rate or song.
    void Restart() const { synthPosition.store(0); }

private:
    ISingerEngine& singer;
    const juce::CriticalSection& lock;
    const std::function<uint64_t()> songLength;
    // Where the next block starts: the audio thread's, which anyone may send back to 0.
    mutable std::atomic<int64_t> synthPosition{0};
};

}  // namespace cantelo
