#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace cantelo {

// What a song track's audio processor tells its editor.
namespace ProcessorCommandIDs {
enum CommandID : int {
    PositionChanged = 1,
    PositionReset = 2,  // the editor's own playback stopped and went back to where it started
    StateLoaded = 3,
    PlayStateChanged = 5,
    VoiceDownloaded = 7,
    VoiceListChanged = 8,
    TrackUnlocked = 9,  // a frozen render was dropped
    MusicalContextChanged = 10,
    TempoSyncChanged = 11,
    VoiceReplaced = 12,  // a loaded state named a voice not available here; another one sings
    PreparingPlayback = 13,
    PlaybackReady = 14,
    SynthesisFailed = 16,
    NoVoiceLoaded = 17,
    VoiceDownloadFailed = 18,  // a requested voice ended with a file missing
};
}  // namespace ProcessorCommandIDs

class ProcessorCommandIDListener {
public:
    virtual ~ProcessorCommandIDListener() = default;
    // On the thread that sends, the audio thread among them: post the id on, act later.
    virtual void CommandRecieved(ProcessorCommandIDs::CommandID id) = 0;
};

// Sends ids to its listeners from any thread. The list is locked, and removal waits
// for a send in progress, so an editor closed during playback is never called after
// it has removed itself.
class ProcessorCommandIDBroadcaster {
public:
    virtual ~ProcessorCommandIDBroadcaster() = default;

    void AddCommandListener(ProcessorCommandIDListener* listener);
    void RemoveCommandListener(ProcessorCommandIDListener* listener);
    void SendCommand(ProcessorCommandIDs::CommandID id);

private:
    juce::CriticalSection listenerLock;
    std::vector<ProcessorCommandIDListener*> commandListeners;
};

}  // namespace cantelo
