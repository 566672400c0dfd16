#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/synthesizer/ILabelHolder.h"

namespace nwsinger2 {

// Decides how many frames each state of a window of states lasts. A state's
// global index is phoneme x states per phoneme + state.
class IDurationDecider : public IParameterOpener {
public:
    static constexpr uint64_t kNoTarget = std::numeric_limits<uint64_t>::max();

    // On success frames holds one count per state of [first, first + count),
    // summing to target when it is not kNoTarget and the states allow it.
    virtual bool DecideDuration(uint64_t first, uint64_t count, uint64_t target, std::vector<uint64_t>& frames) = 0;
    // The song's first `phonemes` phonemes have no room before the note they
    // lead into (it starts at time 0): all but their longest state may last
    // no frame. Deciders that always keep every state ignore it.
    virtual void SetRoomlessPhonemes(uint64_t phonemes) { (void)phonemes; }

    // Whole-song readings a decider compares a new one with: an edit's
    // reads alternate between the song with and without the user's end frames.
    static constexpr uint64_t kComparedReadings = 2;

    // How many phonemes at the start of the song and at its end (counted
    // from the last phoneme of each song) read what they read in an earlier
    // whole-song reading, with nothing song-wide changed since: a window of
    // states lying wholly within either decides now what it decided then,
    // wherever it lies within them.
    struct SameEnds {
        uint64_t reading = 0;  // the earlier reading's id; 0 for none
        uint64_t atStart = 0;
        uint64_t atEnd = 0;
    };
    struct SongReading {
        uint64_t id = 0;  // 0: the decider cannot tell
        SameEnds same[kComparedReadings];
    };

    // Before a decision of every state of the song: reads what its windows
    // will read, in one pass, and says what stayed the same since the last
    // readings. Until EndWholeSong the windows take their statistics from
    // this one. Deciders that cannot tell give no id; false (nothing read,
    // the windows read on their own) when the reading failed.
    virtual bool ReadWholeSong(SongReading& reading) {
        reading = SongReading();
        return true;
    }
    virtual void EndWholeSong() {}
};

}  // namespace nwsinger2
