#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/document/KeyTrack.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/hostaudio/HostAudioPlayHead.h"
#include "app/hostaudio/ITrackControl.h"
#include "app/hostaudio/ProjectState.h"
#include "app/hostaudio/SongTrackUpkeep.h"
#include "app/hostaudio/TimelineDrawing.h"
#include "app/hostaudio/TrackEditRecorder.h"
#include "app/hostaudio/TrackEdits.h"
#include "app/hostaudio/TrackList.h"
#include "app/reporter/SentryWrapper.h"
#include "app/transport/IPlayControl.h"

namespace cantelo {

class AudioTrackProcessor;
class HostPlayback;
class NWSingerWrapper;
class Score;
class Singer;
struct AudioEventInfo;
class SingerProcessor;
struct VoiceCatalogue;

// The host's audio engine: one processor graph in which every track is a node
// followed by its volume-and-pan node, beside the metronome, all feeding one output;
// the transport's play head; the tempo, time-signature and key marks every song
// track shares; and the one undo manager of the project. The work behind its
// operations is done by the parts it holds: the track lists (TrackList), the transport
// and the device block (HostPlayback), the undoable edits (TrackEdits), the shared
// marks and stale freezes (SongTrackUpkeep), the project tree (ProjectState) and the
// drawings (TimelineDrawing); the imports, exports and the mobile project are made for
// each call over the controller's own operations.
//
// Threads: the device thread calls ProcessBlock; everything else runs on the
// message thread. The message thread holds the engine lock only for short changes
// of state; the device thread only tries it and, when it cannot have it, leaves the
// block silent and the play head where it was (counted by GetSkippedBlockCount).
// Track nodes are inserted and removed while the graph's processing is suspended.
class AudioController : public IPlayControl,
                        public ITrackControl,
                        public juce::ChangeBroadcaster,
                        public juce::ChangeListener {
public:
    using NodePtr = juce::AudioProcessorGraph::Node::Ptr;

    // Told of the transport, always under the engine lock: the position from the device
    // thread while playing, the rest from the thread that changed it. Hand the work on;
    // never block, and never add or remove a listener from a call.
    class PlayControlListener {
    public:
        virtual ~PlayControlListener() = default;
        virtual void PlayPositionChanged(double seconds) = 0;
        virtual void LoopStateChanged(bool on) = 0;
        virtual void PlayStateChanged(bool playing) = 0;
        virtual void MetronomeStateChanged(bool on) = 0;
    };

    static constexpr int kDefaultBlockSize = 512;
    // Posted to the owner when a freeze no longer fits the device and was dropped.
    static constexpr int kTrackUnfrozenCommand = 9;

    // The crash reporter is read at every use and may be empty; the catalogue, the
    // reporter holder and the owner outlive the controller.
    AudioController(std::unique_ptr<SentryWrapper>& reporter, const VoiceCatalogue& catalogue, juce::Component& owner);
    ~AudioController() override;

    // Called with a track's node before it leaves the graph.
    std::function<void(juce::AudioProcessorGraph::Node*)> onRemovingTrackNode;

    // Device set-up and wiring.
    void PrepareToPlay(int blockSize, double sampleRate);
    void RebuildConnections();
    void PrepareToRender(HostAudioPlayHead& renderHead);
    // Offline rendering (an export): the graph goes non-realtime on the given play head,
    // and back to real time on the controller's own. Both wait for the device's block in
    // progress; while offline the device callback leaves the graph alone.
    void BeginOfflineRender(HostAudioPlayHead& renderHead);
    void EndOfflineRender();
    // Wires one track to the output with its recorded state; exclusive leaves every
    // other track (every track for an index past the end) unwired and bypassed.
    bool ConnectTrackToOutput(int index, bool exclusive);
    void SetMetronomeBypassed(bool bypassed);

    // What makes a song track's editor; the same type as SingerProcessor::EditorFactory.
    using SongEditorFactory = std::function<juce::AudioProcessorEditor*(SingerProcessor&)>;
    // Handed to every song track from now on, and to those that exist already.
    void SetSongEditorFactory(SongEditorFactory factory);

    // A new song track (adopting the given Singer when there is one, else with its own
    // over the host's marks and undo manager, and given the song editor's factory when
    // one is set) or null for kinds that have no processor here.
    std::unique_ptr<juce::AudioProcessor> CreatePluginInstance(TrackType type, std::unique_ptr<Singer>& singer,
                                                               juce::ValueTree& state);
    // A new volume-and-pan node carrying the record's values.
    static std::unique_ptr<juce::AudioProcessor> CreatePostProcessor(const TrackInfo& info);

    void SetTrackState(int index, int state);
    juce::Array<int> GetSoloTracks() const;
    juce::String MakeTrackName(int type);
    void ResetTrackNameCounters();
    SingerProcessor* GetSingerProcessor(int index) const;
    AudioTrackProcessor* GetAudioTrackProcessor(int index) const;
    // The Singer of a song track; null for other tracks and indices out of range.
    Singer* GetSongTrackSinger(int index) const;
    // Every track's record, in track order.
    const std::vector<TrackInfo>& GetTrackInfos() const { return tracks.GetInfos(); }
    bool IsValidIndex(int index) const { return tracks.IsValidIndex(index); }

    // One track's place in the three lists.
    using TrackEntry = TrackList::Entry;
    // Takes a track out of all three lists, or puts one in, at once.
    TrackEntry TakeTrackAt(int index);
    void PutTrackAt(int index, TrackEntry entry);
    // The record's own values, applied to the track's post node without a breadcrumb.
    void ApplyVolume(int index, double decibels);
    void ApplyPan(int index, double pan);
    void ApplyName(int index, const juce::String& name);

    // The three parallel lists, kept equal in length by the track edits.
    void InsertTrackNode(int index, NodePtr node);
    void InsertPostNode(int index, NodePtr node);
    void InsertTrackInfo(int index, const TrackInfo& info);
    void RemoveTrackNodeAt(int index);
    void RemovePostNodeAt(int index);
    void RemoveTrackInfoAt(int index);
    NodePtr GetTrackNode(int index) const;
    NodePtr GetPostNode(int index) const;
    NodePtr GetMetronomeNode() const { return metronomeNode; }
    NodePtr GetOutputNode() const { return outputNode; }

    // Whole-project operations: every track removed and the transport, marks, names and
    // history reset; the default project of one song track and one audio track; the
    // stored state applied again to song tracks still without a usable voice; the song
    // tracks' lengths read again (after undo and redo).
    // The engine's part of a project tree (root "NWSolution"): "PlayControl" and
    // "Tracks" appended to the root, audio files relative to the project folder.
    // A file in the program's temporary folder or among an unsaved project's audio is
    // copied into the project folder once and that copy is written; false, writing
    // nothing, when such a copy fails.
    bool GetStateInformation(juce::ValueTree& root, const juce::String& projectFolder);
    static juce::File TemporaryFolder();
    // Where audio that a project without a file brings in (a mobile project's) is kept:
    // beside the backups, which refer to it, so that it outlives the session.
    static constexpr const char* kUnsavedAudioFolderName = "Audio";
    static juce::File UnsavedProjectAudioFolder();
    // Replaces the project with the tree's; the song track of Track child markTrack
    // (-1: every song track in turn) gives the marks.
    void LoadStateInformation(const juce::ValueTree& root, int markTrack, const juce::String& projectFolder);
    // Told, once per load, of the song tracks that got another voice or whose stored
    // data was damaged (names in double quotes, one a line).
    std::function<void(const juce::String& tracks)> onVoicesSubstituted;
    std::function<void(const juce::String& tracks)> onTracksDamaged;
    // A song track's stored bytes, also in the plug-in preset layout; an invalid tree
    // when they are damaged.
    static juce::ValueTree DecodePluginData(const juce::MemoryBlock& data);
    void ClearProject();
    void InitializeNewProject();
    void ReloadTracksWithoutVoice();
    void RefreshSongLengths();

    // Decodes FLAC bytes into a new FLAC file; false, leaving no file, when they are not FLAC.
    static bool WriteFlacFile(const juce::File& target, const juce::MemoryBlock& flacBytes);

    // Seconds of a song track's song when known or readable now, else 0.
    double GetSongTrackLength(int index) const;
    // The end of an audio track's last event in seconds; 0 without events or for other tracks.
    double GetAudioTrackLength(int index) const;
    bool HaveAllSongTracksVoice() const;
    // The node of the selected track when it is a song track, else null.
    NodePtr GetSelectedSongTrackNode() const;
    // The longest track's length in seconds; 0 without tracks.
    double GetTotalLength();

    // Appends the song tracks of a project tree, for choosing whose marks it takes:
    // each one's score on marks of its own (empty when its stored bytes are damaged),
    // its index among the Tracks children and its name. The three lists grow together.
    static void ExtractSongTracks(const juce::ValueTree& root, std::vector<std::unique_ptr<Score>>& scores,
                                  std::vector<int>& indices, juce::StringArray& names);

    // The audio callback's body over the device's block, which the caller cleared.
    void ProcessBlock(const juce::AudioSourceChannelInfo& block);
    // Blocks left silent because the engine lock was busy.
    juce::int64 GetSkippedBlockCount() const;
    // Blocks that the loop's wrap split: a part before it, the rest from the loop start.
    juce::int64 GetLoopWrapCount() const;

    // The loop, its range and the play position, read together under the engine lock.
    struct TransportState {
        bool looping = false;
        juce::Range<double> loop;
        double position = 0.0;
    };
    TransportState GetTransportState();

    // IPlayControl
    void TransportPlay(bool play, bool notify) override;
    void TransportLoop(bool on, bool notify) override;
    void SetLoopRange(juce::Range<double> seconds) override;
    juce::Range<double> GetLoopRange() override;
    void MovePosition(double deltaSeconds) override;
    void MoveToStartPosition() override;
    void SetPlayPosition(double seconds) override;
    double GetPlayPosition() override;
    bool IsPlaying() override;
    bool SetMetronome(bool on, bool notify) override;
    bool IsMetronomeOn() override;

    // ITrackControl
    void SetSolo(int index, bool on) override;
    void SetMute(int index, bool on) override;
    void SetVolume(int index, double decibels) override;
    void SetPan(int index, double pan) override;
    bool GetTrackInfo(int index, TrackInfo& out) override;
    int GetTrackCount() override { return tracks.GetCount(); }
    bool GetEventInfo(int track, int event, AudioEventInfo& out) override;
    int GetEventCount(int track) override;
    double GetTrackLength(int track) override;
    bool AddEvent(int track, const juce::String& path, double offsetSeconds) override;
    bool RemoveEvents(int track, const std::vector<int>& events) override;
    bool MoveEvents(int source, const std::vector<int>& events, int target, double deltaSeconds) override;
    double GetBarLength(double seconds) override;
    double GetSnapOffset(double seconds, double pixelsPerSecond) override;
    void SetTrackName(int index, const juce::String& name) override;
    void SetVolumeToUndoManager(int index, double oldDecibels, double newDecibels) override;
    void SetPanToUndoManager(int index, double oldPan, double newPan) override;
    void SetSelected(int index, bool selected) override;
    bool AddTrack(int type, int index, const juce::String& path) override;
    bool CopySelectedTracks() override;
    bool DeleteTrack(int index) override;
    bool DeleteSelectedTracks() override;
    bool MoveSelectedTracks(int index) override;
    bool IsEventThumbnailReady(int track, int event) override;
    void DrawTimeScale(juce::Graphics& g, juce::Rectangle<float> area, double start, double end) override;
    void DrawGrid(juce::Graphics& g, juce::Rectangle<float> area, double start, double end) override;
    void DrawTrackContent(int track, juce::Graphics& g, juce::Rectangle<int> area, double start, double end,
                          int event) override;
    // The workers of the three drawings above.
    void DrawBarGrid(juce::Graphics& g, juce::Rectangle<float> area, double start, double end, bool backgroundStyle);
    void DrawSongTrackNotes(int track, juce::Graphics& g, juce::Rectangle<int> area, double start, double end);
    void DrawAudioEvent(int track, juce::Graphics& g, juce::Rectangle<int> area, double start, double end, int event);
    void Freeze(int track) override;
    void StopFreezing(int track) override;
    void Unfreeze(int track) override;
    bool IsFrozen(int track) override;
    bool IsFreezing(int track) override;
    int64_t GetFrozenSampleCount(int track) override;
    int64_t GetLengthInSamples(int track) override;
    juce::ValueTree GetVoiceInformation(int track) override;
    bool LoadVoice(int track, juce::ValueTree voice) override;
    std::map<juce::Uuid, juce::String> GetSelectedVoices(int track) override;
    bool LoadTrackData(int track, juce::ValueTree data, bool keepMarks, bool& substituted) override;
    bool LoadMIDI(int track, const juce::MidiMessageSequence* sequence, const juce::MidiMessageSequence& tempoEvents,
                  const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid, bool keepMarks,
                  int lyricEncoding, bool keyRelative, const juce::String& defaultLyric) override;
    bool LoadQSP(int track, nwsynthesisdata::NWSingerData& data, bool keepMarks) override;
    bool LoadMusicXML(int track, const juce::String& pathOrUrl, bool keepMarks, bool keyRelative,
                      const juce::String& defaultLyric) override;
    bool LoadUST(int track, nwsynthesisdata::NWSingerData& data, bool keepTempo) override;
    bool LoadSVP(int track, nwsynthesisdata::NWSingerData& data, bool keepMarks) override;

    // A new track of the kind at the index (-1 appends) in one undo step; with the
    // post action it is wired to the output at once.
    bool AddTrack(int type, bool withPostAction, int index, const juce::String& path);

    // Score imports, each one undo step of new song tracks appended at the end (audio
    // tracks too for project files); a track whose load fails stays, empty, and the
    // import gives false, so that its caller may take the step back. Skip flags keep
    // the project's tempo, time-signature and key marks.
    bool ImportUSTData(nwsynthesisdata::NWSingerData& data, bool skipTempo, const juce::String& trackName);
    bool ImportMusicXML(const juce::File& file, bool skipMarks, bool adjustLyrics, const juce::String& initialLyric);
    // The given MIDI tracks in that order (indices outside the file skipped), each named
    // by the song-track counter; false when one of them did not load. What the tracks'
    // loads said (notes merged or left out, marks changed) is added to notices.
    bool ImportMIDIData(const juce::MidiFile& midi, int grid, const juce::Array<int>& tracks, bool skipMarks,
                        int lyricEncoding, bool adjustLyrics, const juce::String& initialLyric,
                        juce::StringArray* notices = nullptr);
    // A stored song track; false, adding nothing, when the file cannot be read or its
    // bytes are not a song track's state.
    bool ImportTrackData(const juce::File& file, bool skipMarks);
    // Singer and audio entries of a project file; the marks of markEntry (-1: the first
    // singer entry) unless skipped; relative audio paths resolved against baseFolder.
    // Fails, naming each track or audio file that did not load and why, when one did not.
    juce::Result ImportSynthesisData(const nwsynthesisdata::NWSynthesisDataManager& data, bool skipMarks, int markEntry,
                             const juce::File& baseFolder);
    // One sequence per song track, in track order.
    void ExportMIDIData(juce::OwnedArray<juce::MidiMessageSequence>& sequences);
    // One entry per track in track order; audio paths relative to baseFolder.
    void ExportSynthesisData(nwsynthesisdata::NWSynthesisDataManager& data, const juce::File& baseFolder);
    // The mobile project's tree: the song track's state unless songTrack names no song
    // track, the audio event's offset, track volume and audio unless audioTrack (-1:
    // none) names no track. False, out untouched, when the track's event is not there or
    // its audio cannot be read and encoded (a missing file, a relative path, an unreadable
    // format).
    bool ExportMobileProjectData(int songTrack, int audioTrack, int event, juce::ValueTree& out);
    // A mobile project as a song track and, with audio, an audio track whose audio is
    // written below baseFolder / (trackName + "_Audio"), in one undo step "Load nwmsln".
    // A tree that is no mobile project adds nothing and fails; a failure after the
    // first track was added takes back the whole step and says why.
    juce::Result ImportMobileProjectData(const juce::ValueTree& tree, const juce::String& trackName,
                                         const juce::File& baseFolder, bool skipMarks);
    // Told, and waited for, when stored track data comes from a newer program; the
    // import goes on afterwards. Without it a modal warning box is shown.
    std::function<void(const juce::String& text)> onNewerTrackData;

    void AddPlayControlListener(PlayControlListener* listener);
    void RemovePlayControlListener(PlayControlListener* listener);

    // A song track changes the shared marks: every other song track saves its
    // parameters before and puts them back after, in the same undo step.
    void BeginSharedMarkChange(NWSingerWrapper* origin);
    void EndSharedMarkChange(NWSingerWrapper* origin);
    // Any edit, undo or redo unfreezes the frozen tracks it made stale.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    juce::AudioProcessorGraph& GetGraph() { return *graph; }
    HostAudioPlayHead& GetPlayHead();
    juce::UndoManager& GetUndoManager() { return undoManager; }
    TempoTrack& GetTempoTrack() { return tempoTrack; }
    TimeSignatureTrack& GetTimeSignatureTrack() { return timeSignatureTrack; }
    KeyTrack& GetKeyTrack() { return keyTrack; }
    int GetBlockSize() const { return blockSize; }

private:
    void AddBreadcrumb(const juce::String& text) const;
    void Warn(const juce::String& text) const;
    bool Connect(juce::AudioProcessorGraph::NodeID source, int sourceChannel, juce::AudioProcessorGraph::NodeID target,
                 int targetChannel);

    // The marks and the undo manager outlive the graph's nodes, which refer to them.
    TempoTrack tempoTrack;
    TimeSignatureTrack timeSignatureTrack;
    KeyTrack keyTrack;
    TimelineDrawing timelineDrawing{tempoTrack, timeSignatureTrack};
    juce::UndoManager undoManager;
    std::unique_ptr<SentryWrapper>& reporter;
    TrackEditRecorder editRecorder{undoManager, reporter};
    TrackEdits trackEdits{*this, editRecorder};
    const VoiceCatalogue& voiceCatalogue;
    juce::Component& owner;
    SongEditorFactory songEditorFactory;

    juce::CriticalSection engineLock;
    TrackList tracks{engineLock};
    int trackNameCounters[3] = {1, 1, 1};
    int blockSize = kDefaultBlockSize;
    std::unique_ptr<juce::AudioProcessorGraph> graph;
    // The transport's play head and listeners, and the device's block.
    std::unique_ptr<HostPlayback> playback;
    NodePtr outputNode;
    NodePtr metronomeNode;
    SongTrackUpkeep songTrackUpkeep{*this, owner};
    ProjectState projectState{*this, editRecorder};
};

}  // namespace cantelo
