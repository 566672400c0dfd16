#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/araplugin/TrackState.h"
#include "app/common/fuzz/NonFiniteNumbers.h"
#include "app/document/Score.h"
#include "app/pluginbase/InstrumentState.h"

namespace cantelo {

namespace {

void UseTrackState(const juce::ValueTree& state) {
    TrackState::FollowsHostTempo(state, false);
    NewerVersionWarningText(NewerStateVersion(state));
    juce::ValueTree song = state.getChildWithName("Song").createCopy();
    if (song.isValid()) {
        Score score(nullptr, nullptr, nullptr);
        score.LoadFromSong(song, nullptr, false, false);
    }
}

}  // namespace

// Any bytes as a song track's state (an archive record, the host's plug-in state or a
// track file): read as the plug-in reads them, then the tempo setting, the version it
// compares and the song it loads into a score; the same again with every number not
// finite.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::ValueTree state = TrackState::Read(data, size);
    if (!state.isValid()) return 0;
    UseTrackState(state);
    CheckWithNonFiniteNumbers(state, UseTrackState);
    return 0;
}

}  // namespace cantelo
