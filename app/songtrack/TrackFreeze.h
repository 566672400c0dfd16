#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/songtrack/FreezeState.h"

namespace juce {
class AudioFormatReader;
}

namespace cantelo {

// A track's freeze: the whole song rendered once into a WAV file in the freeze folder,
// which playback then reads while the track stays as it was frozen.
//
// Threads: everything runs on the message thread (or under the track's owner's lock),
// except GetState, which any thread reads, and ReadBlock and GetFrozenSampleRate, which
// take the track's lock: the audio thread reads the frozen file under it, and the file's
// reader is replaced and deleted under it.
class TrackFreeze {
public:
    // trackLock is the lock the track renders under; readState gives the track's state
    // that a freeze is made of.
    TrackFreeze(const juce::CriticalSection& trackLock, std::function<juce::ValueTree()> readState);
    ~TrackFreeze();

    TrackFreeze(const TrackFreeze&) = delete;
    TrackFreeze& operator=(const TrackFreeze&) = delete;

    // Unfreezes a frozen track, names a new file in the freeze folder and reads the state
    // the render is made of: the track is freezing. False when the folder cannot be made.
    bool Begin();
    // The render of a begun freeze could not start.
    void Abandon();
    // At the render's end: a complete render of a track still freezing becomes its frozen
    // file; otherwise, or when the file cannot be mapped, the track is unfrozen.
    bool Finish(bool complete);
    // Playback leaves the file, which is deleted unless a saved state refers to it or
    // another process wrote it.
    void Unfreeze();
    // Whether the track's state differs from the one it was frozen in.
    bool IsOutdated() const;
    double GetFrozenSampleRate() const;
    FreezeState GetState() const { return state.load(); }
    const juce::String& GetDigest() const { return digest; }
    // The render's reference goes into a saved state: from now on a saved copy of the
    // project may play it, so it is never deleted.
    void MarkReferenced() const;
    const juce::String& GetFilePath() const { return filePath; }

    // Finds the render a saved state's config names (the digest under its SnapShot
    // property) in the freeze folder and makes the track frozen with it; a config naming a
    // render that is gone or unreadable loses the reference.
    void Restore(juce::ValueTree config);
    // Searches the freeze folder for the render of the digest, which becomes the track's
    // reference: 1 frozen with it, 0 found but unreadable, -1 none.
    int FindRender(const juce::String& digestToFind);
    // When the track closes: a frozen track's file is kept as saved, so that it outlives
    // the track, unless this process wrote it and no saved state refers to it; the
    // process's last track deletes the unreferenced freeze files it wrote.
    void TrackClosing(bool lastTrack) const;

    // The audio thread's read of a block of the frozen file, on the 16-bit full scale
    // (32768). A realtime block never waits for the track's lock: while another thread
    // holds it the block is silent. 0 done or nothing to read, 1 failure.
    int ReadBlock(int64_t position, int numSamples, bool realtime, std::vector<double>& out, bool* rendered) const;

private:
    // Maps a finished freeze file and makes the track frozen with it; false when the file
    // cannot be mapped.
    bool Adopt(const juce::File& file, const juce::ValueTree& frozenState);

    const juce::CriticalSection& lock;
    std::function<juce::ValueTree()> readState;
    std::atomic<FreezeState> state{FreezeState::kNotFrozen};
    juce::String filePath;
    juce::String digest;
    // Read by the audio thread under the lock; replaced and deleted under it.
    std::unique_ptr<juce::AudioFormatReader> frozenReader;
    juce::ValueTree stateAtFreeze;
    juce::ValueTree stateAtFreezeStart;
};

}  // namespace cantelo
