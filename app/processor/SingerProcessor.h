#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

#include "app/processor/EditorStatusStore.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/trackplayer/ProcessorCommandIDs.h"
#include "app/trackplayer/TrackHost.h"
#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

// Plays one song track in the host's processor graph: renders the track's song at
// the play head, sounds the piano keys while the transport is stopped, holds the
// track's state tree and keeps the audio thread out of the track while it is edited
// or rendered to a file (processing is suspended between the track's edit callbacks;
// a score edit goes into the engine's second state while the first plays, and suspends
// processing only for the swap of the two).
class SingerProcessor : public juce::AudioProcessor,
                        public ProcessorCommandIDBroadcaster,
                        public NWSingerWrapper::VoiceListener {
public:
    using ScoreReplaceCallback = std::function<void(NWSingerWrapper*)>;
    using EditorFactory = std::function<juce::AudioProcessorEditor*(SingerProcessor&)>;

    // A new track over the host's undo manager and mark tracks. The voice catalogue
    // belongs to the host and outlives the processor.
    SingerProcessor(const VoiceCatalogue& catalogue, juce::UndoManager& undoManager, TempoTrack& tempoTrack,
                    TimeSignatureTrack& timeSignatureTrack, KeyTrack& keyTrack, const juce::ValueTree& state,
                    ScoreReplaceCallback beginScoreReplace, ScoreReplaceCallback endScoreReplace);
    // Adopts a track handed out by ReleaseSinger (or made by the caller) that holds its state.
    SingerProcessor(const VoiceCatalogue& catalogue, Singer* singer, const juce::ValueTree& state,
                    ScoreReplaceCallback beginScoreReplace, ScoreReplaceCallback endScoreReplace);
    ~SingerProcessor() override;

    const juce::String getName() const override { return "Cantelo Song Editor"; }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass.get(); }
    // The song editor lies above this library: whoever creates the processor hands it
    // a factory that makes the editor; without one the track has no editor.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return editorFactory != nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destination) override;
    // The state arrives through the constructor and LoadStateInformation.
    void setStateInformation(const void*, int) override {}
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
    void VoiceHashCheckCompleted(bool passed) override;

    void Initialize();
    Singer* ReleaseSinger();
    bool IsSinger(NWSingerWrapper* wrapper) const { return wrapper != nullptr && wrapper == singer.get(); }
    void RefreshSongLength();
    // Applies the state tree to the track when it has not been yet, or always when forced.
    void LoadStateInformation(bool force);
    // A state saved by getStateInformation, read without trusting its bytes; an invalid
    // tree when they are damaged.
    static juce::ValueTree StateFromBytes(const void* data, size_t size);
    // Loads a saved track into this one (one undo step when asked) with its editor's
    // window state. A voice the catalogue does not hold installed gives way to the
    // default installed voice, and substituted tells the caller to show the notice.
    // False, with the track and its editors' state unchanged, when the track refuses
    // the saved song (its load notices say why).
    bool LoadTrackData(const juce::ValueTree& tree, bool keepMarks, bool openTransaction, bool& substituted);
    bool ExportLabFile(const juce::String& audioPath);

    // The track's loads and saves with one keep-marks flag for tempo and marks alike,
    // never opening an undo transaction of their own; false without a track.
    bool LoadUST(nwsynthesisdata::NWSingerData& data, bool keepMarks);
    bool LoadMusicXML(const juce::String& pathOrUrl, bool keepMarks, bool keyRelative,
                      const juce::String& defaultLyric);
    bool SaveScore(const juce::String& path);
    bool LoadMIDI(const juce::MidiMessageSequence* track, const juce::MidiMessageSequence& tempoEvents,
                  const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid, bool keepMarks,
                  int lyricEncoding, bool keyRelative, const juce::String& defaultLyric);
    bool WriteMidiSequence(juce::MidiMessageSequence& sequence);
    // A song-data track into this one, keeping this track's tempo and marks.
    bool LoadQSP(nwsynthesisdata::NWSingerData& data);
    bool WriteSingerData(nwsynthesisdata::NWSingerData& data);
    // A score change from outside the track's own edits (the host's measure edits):
    // processing stays suspended from the first call to the second.
    BufferForParameterSaveAction::Ptr BeginScoreChange();
    void EndScoreChange(const BufferForParameterSaveAction::Ptr& buffer);
    void OnVoiceReady();
    void ResetPreview();

    void SetEditorFactory(EditorFactory factory) { editorFactory = std::move(factory); }
    Singer* GetSinger() { return singer.get(); }
    const VoiceCatalogue& GetVoiceCatalogue() const { return voiceCatalogue; }
    juce::ValueTree GetStateTree() const { return stateTree; }
    PluginStatus& GetPluginStatus() { return status; }
    juce::MidiKeyboardState& GetKeyboardState() { return trackHost.GetKeyboardState(); }
    // Samples the track produced in the last block, -1 when it rendered nothing: up to
    // the loop's wrap (the whole block when the loop did not wrap in it), and from the
    // wrap on (counted until the first stretch that fell short).
    int GetLastRenderedSampleCount() const { return lastRenderedSampleCount.load(); }
    int GetLastRenderedSampleCountAfterWrap() const { return lastRenderedSampleCountAfterWrap.load(); }

    static constexpr const char* kStateVersion = "1.19.2.0";

private:
    // The play head's position for the editor, and the play state too when following.
    void UpdatePositionFromPlayHead(bool followPlaying, const juce::Optional<juce::AudioPlayHead::PositionInfo>& info);
    // One stretch of the block at its own position; the samples produced, -1 for none.
    int RenderStretch(juce::AudioBuffer<float>& part, const juce::Optional<juce::AudioPlayHead::PositionInfo>& info);
    void InstallOwnerCallbacks(ScoreReplaceCallback beginScoreReplace, ScoreReplaceCallback endScoreReplace);
    void ClearPreparingNotice();

    const VoiceCatalogue& voiceCatalogue;
    EditorFactory editorFactory;
    std::unique_ptr<juce::AudioParameterBool> bypass;
    std::unique_ptr<Singer> singer;
    std::atomic<bool> isStateInformationDirty{true};
    juce::ValueTree stateTree;
    std::atomic<int> lastRenderedSampleCount{-1};
    std::atomic<int> lastRenderedSampleCountAfterWrap{-1};
    TrackHost trackHost;
    PluginStatus status;
    double lastPlayHeadSeconds = 0.0;
    juce::CriticalSection processorLock;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SingerProcessor)
};

}  // namespace cantelo
