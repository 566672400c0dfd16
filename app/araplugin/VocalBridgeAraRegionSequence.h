#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "app/pluginbase/AudioThreadCommandQueue.h"
#include "app/pluginbase/GuardedTimer.h"
#include "app/reporter/SentryWrapper.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/trackplayer/ProcessorCommandIDs.h"
#include "app/trackplayer/TrackHost.h"

namespace cantelo {

struct VoiceCatalogue;

// One song track of the ARA plug-in: a region sequence of the host's document with a
// Singer of its own. It follows the tempo map of the document's first musical context
// while tempo sync is on, renders its voice at the host's play position when the editor
// renderer of its plug-in instance asks, plays the key preview while the host is stopped,
// and keeps the track state the archive and the plug-in state carry.
//
// Threads: ARA calls, edits and state operations come on the host's threads, and until a
// host's run loop takes over JUCE runs the plug-in's messages (the track's change notices,
// posted voice checks, the timer) on a thread of its own. So the track is read and changed
// under its state lock wherever that happens: in every operation from the host, in every
// message-thread handler (the track's own posted messages and notifications take it too)
// and in every edit, the editor's included. No host call waits for the message thread, so
// a host whose message thread waits on such a call goes on. RenderBlock runs on the host's
// audio thread. An edit holds the render lock from its start to its end, and a block that
// cannot take it at once renders silence, so the audio thread never waits and never
// renders a track that is changing. The audio thread's commands go through a queue that
// the message thread hands on.
class VocalBridgeAraRegionSequence : public juce::ARARegionSequence,
                                     public NWSingerWrapper::VoiceListener,
                                     public ProcessorCommandIDBroadcaster,
                                     public juce::ARAMusicalContextListener,
                                     public juce::ARADocumentListener,
                                     public juce::ChangeListener {
public:
    using NewerVersionWarning = std::function<void(const juce::String& text, std::function<void()> apply)>;

    // A null engine sings with the engine's own singer; a null reporter leaves no breadcrumbs.
    VocalBridgeAraRegionSequence(juce::ARADocument* document, ARA::ARARegionSequenceHostRef hostRef,
                                 const VoiceCatalogue& catalogue, std::unique_ptr<ISingerEngine> engine = nullptr,
                                 std::shared_ptr<SentryWrapper> reporter = nullptr);
    ~VocalBridgeAraRegionSequence() override;

    // Called by the editor renderer that renders the track.
    void prepareToPlay(double sampleRate, int blockSize);
    void releaseResources();
    void RenderBlock(juce::AudioBuffer<float>& buffer, const juce::AudioPlayHead::PositionInfo& position,
                     bool nonRealtime);

    // Tempo sync with the followed musical context.
    void SetTempoSync(bool on);
    void SyncHostTempo();
    std::vector<juce::ValueTree> ReadHostTempoMap(juce::ARAMusicalContext* context) const;
    void SetMusicalContext(juce::ARAMusicalContext* context);

    // The track state (archive records, the plug-in state and track files).
    void GetStateInformation(juce::MemoryBlock& block);
    bool SaveStateToFile(const juce::File& file);
    void SetStateInformation(const void* data, int size);
    // False, with nothing changed, for bytes that are not a state tree (and, from a file,
    // for one missing or too large); a state from a newer version counts as taken.
    bool SetStateInformation(juce::InputStream& input);
    bool LoadStateFromFile(const juce::File& file);
    void LoadStateInformation(bool force);
    // When the track sings no complete voice, its state is applied again (a voice it names
    // may have arrived).
    void ReloadStateIfNoVoice();

    // The editor's own playback while the host is stopped.
    void StartPlayback();
    void StopPlayback();

    // Hands the audio thread's commands on; a timer of the message thread calls it.
    void DeliverAudioThreadNews();

    Singer& GetSinger() { return *singer; }
    PluginStatus& GetPluginStatus() { return playStatus; }
    juce::MidiKeyboardState& GetKeyboardState() { return trackHost.GetKeyboardState(); }
    juce::ValueTree GetStateTree() const { return stateInformation; }
    bool IsTempoSync() const { return isTempoSync.load(); }
    bool HasMusicalContext() const { return musicalContext != nullptr; }
    bool IsEditing() const { return isEditing.load(); }
    void SetNewerVersionWarning(NewerVersionWarning warning) { newerVersionWarning = std::move(warning); }

    // NWSingerWrapper::VoiceListener
    void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
    void VoiceHashCheckCompleted(bool passed) override;
    // juce::ARAMusicalContextListener
    void doUpdateMusicalContextContent(juce::ARAMusicalContext* context, juce::ARAContentUpdateScopes scopes) override;
    void willDestroyMusicalContext(juce::ARAMusicalContext* context) override;
    // juce::ARADocumentListener
    void didAddMusicalContextToDocument(juce::ARADocument* document, juce::ARAMusicalContext* context) override;
    void willRemoveMusicalContextFromDocument(juce::ARADocument* document, juce::ARAMusicalContext* context) override;
    void willDestroyDocument(juce::ARADocument* document) override;
    // juce::ChangeListener: the Singer's undo manager, after every edit.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    void AddBreadcrumb(const juce::String& text) const;
    void InstallTrackCallbacks();
    void BeginEdit();
    void EndEdit();
    void UpdateFromHostPlayHead(const juce::AudioPlayHead::PositionInfo& position);
    void ApplyLoadedState(const juce::ValueTree& loaded);
    void OnVoiceReady();

    const VoiceCatalogue& catalogue;
    std::unique_ptr<Singer> singer;
    PluginStatus playStatus;
    std::atomic<bool> isStateInformationDirty{true};
    juce::ValueTree stateInformation;
    double lastHostTimeSeconds = 0.0;
    juce::ARAMusicalContext* musicalContext = nullptr;
    juce::ARADocument* listenedDocument = nullptr;
    std::atomic<bool> isTempoSync{true};
    std::atomic<bool> isEditing{false};
    std::atomic<double> sampleRate{PluginStatus::kDefaultSampleRate};
    int blockSize = 256;

    // Held by every reader and changer of the track but the audio thread; taken before
    // the render lock.
    juce::CriticalSection stateLock;
    // Held from an edit's start to its end; the audio thread only tries it.
    juce::CriticalSection renderLock;
    TrackHost trackHost;
    AudioThreadCommandQueue commandQueue;
    ProcessorCommandIDBroadcaster audioThreadCommands;
    NewerVersionWarning newerVersionWarning;
    std::shared_ptr<SentryWrapper> crashReporter;
    GuardedTimer deliveryTimer{[this] { DeliverAudioThreadNews(); }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(VocalBridgeAraRegionSequence)
};

}  // namespace cantelo
