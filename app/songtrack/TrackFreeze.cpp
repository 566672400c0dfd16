/*
 * Holds one track's rendered WAV and hands its samples to playback. Begin chooses the file name
 * and captures the track state, the render runs elsewhere, and Finish passes the result to Adopt;
 * Restore reaches the same Adopt by searching the folder for a saved digest. Adopt and Unfreeze
 * change the state and the mapped reader together under the track's lock, so ReadBlock, which
 * takes that lock, sees a matching pair. FreezeFileRegistry is asked before a file is deleted,
 * because a saved project may still refer to it.
 */
#include "app/songtrack/TrackFreeze.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/common/Config.h"
#include "app/songtrack/FileDigest.h"
#include "app/songtrack/FreezeFileRegistry.h"
#include "app/songtrack/RenderLock.h"
#include "app/songtrack/SongTrackTreeIds.h"

namespace cantelo {

namespace {

constexpr double kFullScale = 32768.0;

juce::String MakeFreezeFilePath() {
    return Config::GetInstance().GetFreezeDirectory().getChildFile(juce::Uuid().toString() + ".wav").getFullPathName();
}

}  // namespace

TrackFreeze::TrackFreeze(const juce::CriticalSection& trackLock, std::function<juce::ValueTree()> readTrackState)
    : lock(trackLock), readState(std::move(readTrackState)) {}

TrackFreeze::~TrackFreeze() = default;

bool TrackFreeze::Begin() {
    if (state.load() == FreezeState::kFrozen) Unfreeze();
    const juce::File folder = Config::GetInstance().GetFreezeDirectory();
    if (!folder.isDirectory() && !folder.createDirectory()) return false;
    // The random name is drawn again while a file of that name exists, so a new render does not
    // overwrite an older one.
    do {
        filePath = MakeFreezeFilePath();
    } while (juce::File(filePath).exists());
    FreezeFileRegistry::RecordCreated(juce::File(filePath));

    // The state the render is made of, read here on the message thread.
    stateAtFreezeStart = readState();
    state.store(FreezeState::kFreezing);
    return true;
}

void TrackFreeze::Abandon() {
    state.store(FreezeState::kNotFrozen);
    stateAtFreezeStart = juce::ValueTree();
}

// The slow steps and those that can fail, mapping and digesting, come before this method takes the
// lock, so the audio thread is not held up by them. A failure returns with the state and the
// current reader untouched.
bool TrackFreeze::Adopt(const juce::File& file, const juce::ValueTree& frozenState) {
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::MemoryMappedAudioFormatReader> reader(wav.createMemoryMappedReader(file));
    if (reader == nullptr ||
        !reader->mapSectionOfFile(juce::Range<juce::int64>(0, std::max<juce::int64>(reader->lengthInSamples, 0))))
        return false;
    digest = FileDigest(file);
    if (digest.isEmpty()) return false;
    stateAtFreeze = frozenState;
    const juce::ScopedLock scopedLock(lock);
    frozenReader = std::move(reader);
    state.store(FreezeState::kFrozen);
    return true;
}

bool TrackFreeze::Finish(bool complete) {
    // Abandon or Unfreeze during the render leaves the state at kNotFrozen, so even a complete
    // render is then discarded through Unfreeze below.
    if (complete && state.load() == FreezeState::kFreezing) {
        const juce::ValueTree frozenState = stateAtFreezeStart;
        stateAtFreezeStart = juce::ValueTree();
        if (Adopt(juce::File(filePath), frozenState)) return true;
    }
    Unfreeze();
    return false;
}

void TrackFreeze::Unfreeze() {
    {
        // Playback leaves the file together with the reader.
        const juce::ScopedLock scopedLock(lock);
        state.store(FreezeState::kNotFrozen);
        frozenReader.reset();
    }
    // A render another copy of the project may play stays.
    if (filePath.isNotEmpty()) {
        const juce::File file(filePath);
        // The registry forgets the file only once it is really deleted; one that could not be
        // removed stays on record.
        if (file.existsAsFile() && FreezeFileRegistry::MayDelete(file) && file.deleteFile())
            FreezeFileRegistry::Forget(file);
    }
    // TrackClosing acts only on a non-empty digest, so clearing it here keeps the close of an
    // unfrozen track from handling the file again. The path itself stays set.
    digest = juce::String();
    stateAtFreeze = juce::ValueTree();
    stateAtFreezeStart = juce::ValueTree();
}

bool TrackFreeze::IsOutdated() const {
    if (state.load() != FreezeState::kFrozen) return false;
    const juce::ValueTree now = readState();
    // The == holds only for two handles on the same tree. isEquivalentTo compares the contents, so
    // a freshly built tree with equal contents does not count as outdated.
    return !(now == stateAtFreeze || now.isEquivalentTo(stateAtFreeze));
}

double TrackFreeze::GetFrozenSampleRate() const {
    const juce::ScopedLock scopedLock(lock);
    return frozenReader != nullptr ? frozenReader->sampleRate : 0.0;
}

void TrackFreeze::Restore(juce::ValueTree config) {
    if (!config.isValid() || !config[SongTrackTreeIds::kSnapShot].isString()) {
        Unfreeze();
        return;
    }
    // Both 0 (unreadable) and -1 (not found) go on to the cleanup below. A ValueTree passed by
    // value still refers to the caller's tree, so removing the property there changes the caller's
    // config, with no undo step.
    if (FindRender(config[SongTrackTreeIds::kSnapShot].toString()) == 1) return;
    Unfreeze();
    config.removeProperty(SongTrackTreeIds::kSnapShot, nullptr);
}

// The file's contents decide, not its name: WAV files directly in the folder are digested one
// after another until one matches, so the cost grows with the folder. The digest member is set
// before the search and keeps the wanted value when nothing is found; Restore clears it through
// Unfreeze.
int TrackFreeze::FindRender(const juce::String& digestToFind) {
    digest = digestToFind;
    if (digest.isEmpty()) return -1;
    const juce::File folder = Config::GetInstance().GetFreezeDirectory();
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.wav")) {
        const juce::File file = entry.getFile();
        if (FileDigest(file) != digest) continue;
        filePath = file.getFullPathName();
        // The state as it is now stands in as the frozen one, so IsOutdated reports changes made
        // after this point.
        if (!Adopt(file, readState())) return 0;
        // Found through a saved state, which refers to it.
        FreezeFileRegistry::RecordReferenced(file);
        return 1;
    }
    return -1;
}

void TrackFreeze::MarkReferenced() const {
    if (state.load() == FreezeState::kFrozen && filePath.isNotEmpty())
        FreezeFileRegistry::RecordReferenced(juce::File(filePath));
}

void TrackFreeze::TrackClosing(bool lastTrack) const {
    if (digest.isNotEmpty() && filePath.isNotEmpty()) {
        // A render this session made and no saved state refers to can never be found
        // again: it goes with the track. Any other outlives it.
        const juce::File file(filePath);
        if (FreezeFileRegistry::MayDelete(file)) {
            if (file.deleteFile()) FreezeFileRegistry::Forget(file);
        } else {
            FreezeFileRegistry::KeepAsSaved(file);
        }
    }
    if (lastTrack) FreezeFileRegistry::DeleteUnsavedFiles(Config::GetInstance().GetFreezeDirectory());
}

// The rendered flag is only ever set to true here, after a successful read; a caller that needs
// false must set it beforehand.
int TrackFreeze::ReadBlock(int64_t position, int numSamples, bool realtime, std::vector<double>& out,
                           bool* rendered) const {
    const RenderLock scopedLock(lock, realtime);
    if (!scopedLock.held) return 0;
    // Unfrozen meanwhile: this block has nothing, the next one renders.
    if (state.load() != FreezeState::kFrozen) return 0;
    if (frozenReader == nullptr) return 1;
    const juce::int64 length = frozenReader->lengthInSamples;
    if (position < 0) return 1;
    if (position >= length) return 0;
    // The last block is cut short: with a length of 1000, position 900 and 256 samples asked for,
    // n is 100 and out is resized to 100.
    const int n = static_cast<int>(std::min<juce::int64>(numSamples, length - position));
    if (n <= 0) return 0;
    juce::AudioBuffer<float> buffer(1, n);
    if (!frozenReader->read(&buffer, 0, n, position, true, false)) return 1;
    out.resize(static_cast<size_t>(n));
    const float* samples = buffer.getReadPointer(0);
    // The reader delivers floats with full scale at 1.0, so 0.5 becomes 16384.0.
    for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = static_cast<double>(samples[i]) * kFullScale;
    if (rendered != nullptr) *rendered = true;
    return 0;
}

}  // namespace cantelo
