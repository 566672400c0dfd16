#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// What the plug-in song editor asks of its processor side; each plug-in editor
// implements it over its own processor. Apart from the state file's save and load,
// nothing here reports a result: failures are the processor side's to show.
class IAudioProcessor {
public:
    virtual ~IAudioProcessor() = default;

    // The song track's state bytes (a binary value-tree stream).
    virtual void GetState(juce::MemoryBlock& destination) = 0;
    // Writes the song track's state file; false, with an existing file kept, on failure.
    virtual bool SaveStateToFile(const juce::File& file) = 0;
    // Replaces the song track's state from the stream; false, with nothing changed, when
    // the bytes are not a state (or there is no track to take it). A state of a newer
    // version counts as taken: its warning decides.
    virtual bool SetState(juce::InputStream& input) = 0;
    // The same from a state file; false also for an empty path, a folder, or a file that
    // cannot be read or is too large.
    virtual bool LoadStateFromFile(const juce::String& path) = 0;
    // Switches following the host tempo.
    virtual void SetTempoSync(bool on) = 0;
    // The editor's own playback; both are ignored while the host plays or a recording runs.
    virtual void StartPlayback() = 0;
    virtual void StopPlayback() = 0;
};

}  // namespace cantelo
