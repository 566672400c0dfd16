/*
 * Renders a track block by block through the engine, keeping its own running position so that
 * small rounding differences in the caller's position do not break continuity. The lock covers the
 * length check and the synthesis.
 */
#include "app/songtrack/TrackPlayback.h"

#include <cstdlib>
#include <utility>

#include "app/songtrack/RenderLock.h"

namespace cantelo {

TrackPlayback::TrackPlayback(ISingerEngine& engine, const juce::CriticalSection& trackLock,
                             std::function<uint64_t()> songLengthInSamples)
    : singer(engine), lock(trackLock), songLength(std::move(songLengthInSamples)) {}

int TrackPlayback::RenderBlock(int64_t position, int numSamples, double rate, bool realtime,
                               std::vector<double>& out, bool* rendered) {
    if (rendered != nullptr) *rendered = false;
    if (position < 0) return 1;
    // With the synth at 4800, a request for 4801 still continues from 4800, while 4802 moves it
    // there.
    if (std::llabs(synthPosition.load() - position) > 1) synthPosition.store(position);
    {
        const RenderLock scopedLock(lock, realtime);
        if (!scopedLock.held) return 0;
        if (static_cast<uint64_t>(position) >= songLength()) return 0;
        const int64_t p = synthPosition.load();
        SynthesisRequest request;
        request.beginSeconds = static_cast<double>(p) / rate;
        request.endSeconds = static_cast<double>(p + numSamples) / rate;
        request.buffer = &out;
        request.nonBlocking = realtime;
        if (singer.Synthesize(request, false) != 0) return 1;
    }
    // Advances by what the engine put into out, which need not equal numSamples, so the next block
    // starts where the sound really ended.
    synthPosition.fetch_add(static_cast<int64_t>(out.size()));
    if (rendered != nullptr) *rendered = true;
    return 0;
}

}  // namespace cantelo
