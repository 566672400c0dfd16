#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

#include "app/instrument/MidiCaptureQueue.h"
#include "app/instrument/MidiCaptureTracks.h"
#include "app/pluginbase/AudioThreadCommandQueue.h"
#include "app/pluginbase/GuardedTimer.h"
#include "app/reporter/SentryWrapper.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/trackplayer/ProcessorCommandIDs.h"
#include "app/trackplayer/TrackHost.h"
#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

// The instrument plug-in's processor: one song track of its own that sings at the
// host's play head into output channel 0 (copied to channel 1 of a stereo output),
// the key preview while the host is stopped, and the track's state the host keeps
// in its project.
//
// The audio thread never edits the song: it queues the commands it raises and the
// host tempo it sees, and a timer on the message thread hands them on. Song edits
// suspend processing between the track's edit callbacks, so no block runs while the
// track changes.
//
// Hosts call the state and prepare operations from threads of their own, and until a
// host's run loop takes over (with an editor, on Linux) JUCE runs a plug-in's messages
// on a thread of its own too. So the song is read and changed under the state lock
// wherever that happens: in those operations, and in every message-thread handler
// (the timer's work, the track's posted messages and change notifications, which the
// track takes the lock for). No host call waits for the message thread, so a host
// whose message thread waits on such a call goes on.
class SingerPluginProcessor : public juce::AudioProcessor,
                              public ProcessorCommandIDBroadcaster,
                              public NWSingerWrapper::VoiceListener,
                              public juce::ChangeListener,
                              public SpeakerDataDownloadManager::Listener {
public:
    static constexpr const char* kName = "Cantelo Song Editor";
    static constexpr const char* kStateParameterId = "kUpdatePluginState";
    static constexpr const char* kProgramName = "Default";

    // Shows the warning for a state saved by a newer version and calls apply once the
    // user has read it. The default shows a message box; tests answer at once.
    using NewerVersionWarning = std::function<void(const juce::String& text, std::function<void()> apply)>;

    // A null engine sings with the engine's own singer.
    explicit SingerPluginProcessor(std::unique_ptr<ISingerEngine> engine = nullptr);
    ~SingerPluginProcessor() override;

    const juce::String getName() const override { return kName; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    // VST 3 hosts list the one program by name, so it has one.
    const juce::String getProgramName(int) override { return kProgramName; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
    void VoiceHashCheckCompleted(bool passed) override;

    // The instance's voice downloads: a track left without a voice applies its state
    // again once a voice has arrived (command 7); new speaker pictures change the voice
    // list (command 8); a failed download is command 18.
    void VoiceDownloaded(const juce::String& voiceFileName, const juce::String& version) override;
    void SpeakerImageDownloaded() override;
    void VoiceDownloadFailed(const juce::String& voiceFileName, const juce::String& version) override;

    // The editor's side of the state: state files and streams. A state from a newer
    // version is applied after the warning; a voice not available here gives way to
    // the first installed one (command 12). A load is false, with nothing changed, for
    // bytes that are not a state and for a file missing, unreadable or too large.
    bool SaveStateToFile(const juce::File& file);
    bool LoadStateFromFile(const juce::File& file);
    bool SetStateInformation(juce::InputStream& input);
    void SetTempoSync(bool on);
    void StartEditorPlayback();
    void StopEditorPlayback();

    // MIDI recording. While it runs the output is silent and every block the host plays
    // is captured; it ends with a transfer, from the editor or when the host stops
    // (bypassed or not), after which the state follows the host again (command 5).
    void StartMidiRecording(double grid, bool transferTempo, bool transferNotes, bool keyRelative,
                            const juce::String& lyric);
    void TransferRecordedMidi();

    // Applies the state tree to the track when it holds one not applied yet, or always
    // when forced.
    void LoadStateInformation(bool force);
    // Hands the audio thread's commands and host tempo on; the timer calls it.
    void DeliverAudioThreadNews();

    Singer* GetSinger() { return singer.get(); }
    PluginStatus& GetPluginStatus() { return status; }
    juce::MidiKeyboardState& GetKeyboardState() { return trackHost.GetKeyboardState(); }
    // The tree the host gets; read and change it under the state lock.
    juce::ValueTree GetStateTree() const { return stateTree; }
    juce::CriticalSection& GetStateLock() { return stateLock; }
    // How many states the host or a state file gave so far; the editor restores its
    // window from each before it stores the window again.
    int GetStateLoads() const { return stateLoads.load(); }
    FermataApiClient& GetApiClient() { return *serviceClient; }
    // For requests that may outlive the editor that started them.
    std::shared_ptr<FermataApiClient> ShareApiClient() const { return serviceClient; }
    VoiceCatalogue& GetVoiceCatalogue() { return catalogue; }
    SpeakerDataDownloadManager& GetDownloadManager() { return *downloads; }
    MidiCaptureTracks& GetCapture() { return *capture; }
    SongTrackPlayer& GetPlayer() { return trackHost.GetPlayer(); }
    bool GetTempoSync() const { return tempoSync.load(); }
    // Whether a host's musical context gives the song its tempo: only an ARA host can.
    virtual bool HasMusicalContext() const { return false; }
    // The process's crash reporter; null when the user turned reports off.
    SentryWrapper* GetCrashReporter() const { return crashReporter.get(); }
    void SetNewerVersionWarning(NewerVersionWarning warning) { newerVersionWarning = std::move(warning); }

protected:
    // Brings the song's tempo marks in line with the host's musical context, when there is one.
    virtual void SyncTempoWithMusicalContext() {}

private:
    void InstallTrackCallbacks();
    void UpdateFromHostPlayHead();
    // The song's first tempo mark takes the host's tempo while the song is untouched.
    void SyncHostTempo(double bpm);
    void ApplyLoadedState(const juce::ValueTree& loaded);
    void OnVoiceReady();
    void StoreSharedProperties();
    void QueueCapture(const juce::AudioPlayHead::PositionInfo& position, const juce::MidiBuffer& midi, double rate);
    // Builds the capture from what the audio thread queued; a host stop ends the recording.
    void ApplyQueuedCapture();
    void EndRecording();

    // Shared by the process's instances; it leaves a breadcrumb at every host entry point.
    std::shared_ptr<SentryWrapper> crashReporter;
    VoiceCatalogue catalogue;
    // The process's client outlives the instance's downloads over it.
    std::shared_ptr<FermataApiClient> serviceClient;
    std::unique_ptr<SpeakerDataDownloadManager> downloads;
    std::unique_ptr<Singer> singer;
    PluginStatus status{true};
    juce::ValueTree stateTree;
    std::atomic<bool> isStateInformationDirty{false};
    std::atomic<int> stateLoads{0};
    std::atomic<bool> tempoSync{true};
    double lastHostSeconds = 0.0;
    double editorPlaybackStart = 0.0;
    TrackHost trackHost;
    juce::CriticalSection stateLock;

    // The audio thread's news for the message thread.
    AudioThreadCommandQueue commandQueue;
    ProcessorCommandIDBroadcaster audioThreadCommands;
    std::atomic<double> pendingHostTempo{0.0};  // 0: nothing to hand on
    std::atomic<bool> songTouched{false};
    MidiCaptureQueue captureQueue;
    std::unique_ptr<MidiCaptureTracks> capture;

    NewerVersionWarning newerVersionWarning;
    // Stopped first when the processor goes, on whatever thread the host destroys it.
    GuardedTimer deliveryTimer{[this] { DeliverAudioThreadNews(); }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(SingerPluginProcessor)
};

}  // namespace cantelo
