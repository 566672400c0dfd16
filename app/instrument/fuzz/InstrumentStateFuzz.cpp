#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

#include "app/common/fuzz/NonFiniteNumbers.h"
#include "app/document/Score.h"
#include "app/pluginbase/InstrumentState.h"

namespace cantelo {

namespace {

void UseState(const juce::ValueTree& state) {
    NewerVersionWarningText(NewerStateVersion(state));
    juce::ValueTree song = state.getChildWithName("Song").createCopy();
    if (song.isValid()) {
        Score score(nullptr, nullptr, nullptr);
        score.LoadFromSong(song, nullptr, false, false);
    }
}

}  // namespace

// Any bytes as the state a host hands the instrument: read as the instrument reads
// them, then the version it compares and the song it loads into a score; the same
// again with every number not finite.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::ValueTree state = ReadInstrumentState(data, size);
    if (!state.isValid()) return 0;
    UseState(state);
    CheckWithNonFiniteNumbers(state, UseState);
    return 0;
}

}  // namespace cantelo
