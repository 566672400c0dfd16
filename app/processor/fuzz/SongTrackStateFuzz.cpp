#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/document/fuzz/ScoreChecks.h"
#include "app/processor/SingerProcessor.h"
#include "app/processor/fuzz/FuzzTracks.h"
#include "app/processor/tests/TestCatalogue.h"

// Any bytes as a song track's saved state: restored into a new track as a host
// restores a plug-in's state, and loaded into a track that sings as a saved track is
// (one undo step). The state either reads or is refused; a restored or loaded track
// holds a sound score and saves a state that reads again; the load's undo step gives
// back the notes before it, its redo the notes it loaded; a refused load changes nothing.

namespace cantelo {

namespace {

const VoiceCatalogue& Catalogue() {
    static const VoiceCatalogue catalogue = SongTrackTesting::CatalogueOf({FuzzVoice()});
    return catalogue;
}

std::unique_ptr<SingerProcessor> NewProcessor(const juce::ValueTree& state, bool withVoice) {
    return std::make_unique<SingerProcessor>(Catalogue(), NewFuzzTrack(withVoice, {SongTrackTesting::kSa}).release(),
                                             state, nullptr, nullptr);
}

void CheckSavedState(SingerProcessor& processor) {
    if (!ScoreIsSound(processor.GetSinger()->GetScore())) __builtin_trap();
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    if (!SingerProcessor::StateFromBytes(saved.getData(), saved.getSize()).isValid()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool keepMarks = (data[0] & 1) != 0;
    const juce::ValueTree state = SingerProcessor::StateFromBytes(data + 1, size - 1);
    if (!state.isValid()) return 0;

    {
        const std::unique_ptr<SingerProcessor> restored = NewProcessor(state.createCopy(), false);
        restored->LoadStateInformation(true);
        CheckSavedState(*restored);
    }

    const std::unique_ptr<SingerProcessor> track = NewProcessor(juce::ValueTree("StateInformation"), true);
    Singer& singer = *track->GetSinger();
    juce::UndoManager& undo = singer.GetUndoManager();
    const juce::MemoryBlock before = BytesOf(singer.GetScore().noteTrack.tree);
    undo.beginNewTransaction();
    bool substituted = false;
    const bool loaded = track->LoadTrackData(state, keepMarks, true, substituted);
    const juce::MemoryBlock after = BytesOf(singer.GetScore().noteTrack.tree);
    CheckSavedState(*track);
    if (!loaded) {
        if (after != before || substituted) __builtin_trap();
        return 0;
    }
    if (!undo.undo() || BytesOf(singer.GetScore().noteTrack.tree) != before) __builtin_trap();
    if (!undo.redo() || BytesOf(singer.GetScore().noteTrack.tree) != after) __builtin_trap();
    return 0;
}

}  // namespace cantelo
