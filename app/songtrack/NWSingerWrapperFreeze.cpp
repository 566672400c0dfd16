// Freezing: the whole song rendered once into a WAV file in the freeze folder, which
// playback reads while the track stays as it was frozen.
#include <juce_audio_formats/juce_audio_formats.h>

#include "app/common/Config.h"
#include "app/songtrack/FileDigest.h"
#include "app/songtrack/FreezeFileRegistry.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackTreeIds.h"

using namespace SongTrackTreeIds;

namespace {

}  // namespace

// Moves the track between three values of freezeState: 0 when not frozen, 1 while the render runs
// and 2 once playback has a mapped reader for the file. Freeze captures the track's state and
// starts the render, FinishFreeze adopts the finished file, and Unfreeze takes everything back
// from any of the three. The reader is swapped and read under the lock, and the state captured at
// the start is what IsFreezeOutdated later compares with the present one.
juce::ValueTree NWSingerWrapper::MakeStateAtFreeze() {
    juce::ValueTree state(kStateAtFreeze);
    GetState(state, false);
    return state;
}

juce::String NWSingerWrapper::MakeFreezeFilePath() const {
    return Config::GetInstance()
        .GetFreezeDirectory()
        .getChildFile(juce::Uuid().toString() + ".wav")
        .getFullPathName();
}

bool NWSingerWrapper::Freeze() {
    if (freezeState.load() == 1 || exporting.load()) return true;
    if (freezeState.load() == 2) Unfreeze();
    const juce::File folder = Config::GetInstance().GetFreezeDirectory();
    if (!folder.isDirectory() && !folder.createDirectory()) return false;
    do {
        freezeFilePath = MakeFreezeFilePath();
    } while (juce::File(freezeFilePath).exists());
    // Recorded before rendering starts, and forgotten in Unfreeze only once the file is really
    // deleted, so a file that could not be removed stays registered.
    FreezeFileRegistry::RecordCreated(juce::File(freezeFilePath));

    // The state the render is made of, read here on the message thread.
    stateAtFreezeStart = MakeStateAtFreeze();
    // Set before the render starts, because FinishFreeze adopts a file only in state 1.
    freezeState.store(1);
    if (!SynthesizeToFile(freezeFilePath.toStdString())) {
        freezeState.store(0);
        stateAtFreezeStart = juce::ValueTree();
        return false;
    }
    return true;
}

bool NWSingerWrapper::AdoptFrozenFile(const juce::File& file, const juce::ValueTree& state) {
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::MemoryMappedAudioFormatReader> reader(wav.createMemoryMappedReader(file));
    // A memory-mapped reader has to map a section before samples can be read from it. Failing here
    // leaves the members untouched.
    if (reader == nullptr ||
        !reader->mapSectionOfFile(juce::Range<juce::int64>(0, std::max<juce::int64>(reader->lengthInSamples, 0))))
        return false;
    // The digest is taken before the lock, so reading the file does not hold up playback.
    freezeDigest = FileDigest(file);
    stateAtFreeze = state;
    const juce::ScopedLock scopedLock(lock);
    frozenReader = std::move(reader);
    freezeState.store(2);
    return true;
}

bool NWSingerWrapper::FinishFreeze() {
    if (freezeState.load() != 1) {
        Unfreeze();
        return true;
    }
    // Copies of a ValueTree share one underlying tree, so clearing the member below leaves this
    // one intact.
    const juce::ValueTree state = stateAtFreezeStart;
    stateAtFreezeStart = juce::ValueTree();
    if (AdoptFrozenFile(juce::File(freezeFilePath), state)) return true;
    Unfreeze();
    return false;
}

void NWSingerWrapper::Unfreeze() {
    {
        // Playback leaves the file together with the reader.
        const juce::ScopedLock scopedLock(lock);
        freezeState.store(0);
        frozenReader.reset();
    }
    if (freezeFilePath.isNotEmpty()) {
        const juce::File file(freezeFilePath);
        // The reader was released above because some platforms refuse to delete a file that is
        // still mapped.
        if (file.existsAsFile() && file.deleteFile()) FreezeFileRegistry::Forget(file);
    }
    freezeDigest = juce::String();
    stateAtFreeze = juce::ValueTree();
    stateAtFreezeStart = juce::ValueTree();
}

bool NWSingerWrapper::IsFreezeOutdated() {
    if (freezeState.load() != 2) return false;
    const juce::ValueTree now = MakeStateAtFreeze();
    // The == operator asks whether both refer to the same tree, which a newly built one does not,
    // so the comparison of contents decides.
    return !(now == stateAtFreeze || now.isEquivalentTo(stateAtFreeze));
}

double NWSingerWrapper::GetFrozenSampleRate() const {
    const juce::ScopedLock scopedLock(lock);
    return frozenReader != nullptr ? frozenReader->sampleRate : 0.0;
}
