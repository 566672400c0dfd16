/*
 * Runs the host's audio graph, in which each wired track goes through its own post processor to a
 * stereo output node that the metronome also feeds. PrepareToPlay sets the rate and block size and
 * creates the output node, and until then ConnectTrackToOutput fails. Offline rendering borrows
 * the same graph by swapping its play head between a Begin and an End call, with engineLock held
 * during each switch. The controller also creates the track processors, hands new Singers the
 * shared undo manager and the tempo, time signature and key tracks, and unfreezes song tracks
 * whose frozen audio no longer fits.
 */
#include "app/hostaudio/AudioController.h"

#include <algorithm>

#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/HostPlayback.h"
#include "app/hostaudio/MetronomeProcessor.h"
#include "app/hostaudio/TrackPostProcessor.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

// The factory is passed on unchanged to SingerProcessor, so the two separately declared types must
// stay identical.
static_assert(std::is_same_v<AudioController::SongEditorFactory, SingerProcessor::EditorFactory>);

namespace {

// The undo manager drops old transactions once the history exceeds 0x80000 = 524288 units, but
// keeps at least 30 of them even when they are larger.
constexpr int kUndoUnits = 0x80000;
constexpr int kUndoTransactions = 30;
constexpr const char* kAudioCategory = "audio";

using Graph = juce::AudioProcessorGraph;

}  // namespace

// The reporter is reached through the caller's unique_ptr, which therefore has to outlive the
// controller. The metronome node is added here but stays unconnected until RebuildConnections has
// made an output node.
AudioController::AudioController(std::unique_ptr<SentryWrapper>& reporterHolder, const VoiceCatalogue& catalogue,
                                 juce::Component& ownerComponent)
    : undoManager(kUndoUnits, kUndoTransactions),
      reporter(reporterHolder),
      voiceCatalogue(catalogue),
      owner(ownerComponent),
      graph(std::make_unique<Graph>()),
      playback(std::make_unique<HostPlayback>(engineLock, *this, editRecorder, tempoTrack, timeSignatureTrack)) {
    undoManager.addChangeListener(this);
    metronomeNode = graph->addNode(std::make_unique<MetronomeProcessor>(), {}, Graph::UpdateKind::sync);
}

AudioController::~AudioController() {
    // Unsubscribing comes first so that no change message from clearing the history reaches an
    // object being destroyed.
    undoManager.removeChangeListener(this);
    undoManager.clearUndoHistory();
    songTrackUpkeep.ClearPendingChanges();
    // The nodes (song tracks with their Singers and engine objects) go before the
    // marks and the undo manager they refer to.
    tracks.Clear();
    // Node pointers are reference counted, so these must be dropped too or the processors would
    // outlive the graph.
    metronomeNode = nullptr;
    outputNode = nullptr;
    graph.reset();
}

void AudioController::AddBreadcrumb(const juce::String& text) const {
    editRecorder.AddBreadcrumb(text);
}

void AudioController::Warn(const juce::String& text) const {
    if (reporter != nullptr) reporter->CaptureWarning(kAudioCategory, text);
}

void AudioController::PrepareToPlay(int newBlockSize, double sampleRate) {
    // Kept for PrepareToRender, because a render head supplies a sample rate but no block size.
    blockSize = newBlockSize;
    {
        const juce::ScopedLock lock(engineLock);
        playback->GetPlayHead().SetSampleRate(sampleRate);
    }
    graph->setPlayConfigDetails(0, 2, sampleRate, newBlockSize);
    graph->prepareToPlay(sampleRate, newBlockSize);
    // Frozen audio is tied to the rate it was made at: a Singer frozen at 44100 counts as stale
    // when playback is prepared at 48000.
    songTrackUpkeep.UnfreezeStale([sampleRate](Singer& singer) { return singer.GetFrozenSampleRate() != sampleRate; });
    RebuildConnections();
}

// The output node is kept once made, so tracks wired before a second preparation
// stay wired, and each connection is added only when absent: one path per source.
void AudioController::RebuildConnections() {
    const juce::ScopedLock lock(engineLock);
    graph->setPlayHead(&playback->GetPlayHead());
    if (outputNode == nullptr)
        outputNode = graph->addNode(
            std::make_unique<Graph::AudioGraphIOProcessor>(Graph::AudioGraphIOProcessor::audioOutputNode), {},
            Graph::UpdateKind::sync);
    if (metronomeNode == nullptr || outputNode == nullptr) return;
    for (int channel = 0; channel < 2; ++channel) Connect(metronomeNode->nodeID, channel, outputNode->nodeID, channel);
}

// Serves both directions: BeginOfflineRender passes the render head, EndOfflineRender the playback
// head, which brings back the live sample rate. Both hold engineLock around the call.
void AudioController::PrepareToRender(HostAudioPlayHead& renderHead) {
    if (graph == nullptr) return;
    graph->setPlayHead(&renderHead);
    graph->setPlayConfigDetails(0, 2, renderHead.GetSampleRate(), blockSize);
    graph->prepareToPlay(renderHead.GetSampleRate(), blockSize);
}

void AudioController::BeginOfflineRender(HostAudioPlayHead& renderHead) {
    const juce::ScopedLock lock(engineLock);
    playback->SetRenderingOffline(true);
    // Set before the graph is prepared, so the processors are already in offline mode when they
    // are prepared. EndOfflineRender undoes the steps in reverse order.
    graph->setNonRealtime(true);
    PrepareToRender(renderHead);
}

void AudioController::EndOfflineRender() {
    const juce::ScopedLock lock(engineLock);
    PrepareToRender(playback->GetPlayHead());
    graph->setNonRealtime(false);
    playback->SetRenderingOffline(false);
}

// False also means that the connection already existed, so it is not by itself an error, and the
// callers here ignore it.
bool AudioController::Connect(Graph::NodeID source, int sourceChannel, Graph::NodeID target, int targetChannel) {
    const Graph::Connection connection{{source, sourceChannel}, {target, targetChannel}};
    if (graph->isConnected(connection) || !graph->canConnect(connection)) return false;
    return graph->addConnection(connection);
}

// Wires track, post processor and output for both channels; with exclusive set, the other tracks
// are unplugged and bypassed. For index 1 of 3 that leaves track 1 connected and silences 0 and 2.
// A negative index changes nothing and returns true, even when exclusive. An index at or past the
// count connects nothing, but exclusive then unplugs every track.
bool AudioController::ConnectTrackToOutput(int index, bool exclusive) {
    if (outputNode == nullptr) {
        Warn("I/O node is invalid.");
        return false;
    }
    if (index < 0) return true;
    const int count = GetTrackCount();
    const auto& trackNodes = tracks.GetNodes();
    const auto& postNodes = tracks.GetPostNodes();
    if (index < count) {
        // The three lists are parallel and share one index, so nothing is wired while their sizes
        // differ.
        if (postNodes.size() != trackNodes.size() || tracks.GetInfos().size() != trackNodes.size()) return false;
        for (int channel = 0; channel < 2; ++channel) {
            Connect(trackNodes[index]->nodeID, channel, postNodes[index]->nodeID, channel);
            Connect(postNodes[index]->nodeID, channel, outputNode->nodeID, channel);
            // An earlier exclusive call may have bypassed this node, so the stored state is
            // applied again after wiring.
            SetTrackState(index, tracks.GetInfos()[index].state);
        }
    }
    if (!exclusive) return true;
    for (int i = 0; i < count; ++i) {
        if (i == index || i >= static_cast<int>(postNodes.size())) continue;
        for (int channel = 0; channel < 2; ++channel) {
            graph->removeConnection({{trackNodes[i]->nodeID, channel}, {postNodes[i]->nodeID, channel}});
            graph->removeConnection({{postNodes[i]->nodeID, channel}, {outputNode->nodeID, channel}});
        }
        TrackList::SetNodeBypassed(trackNodes[i], true);
    }
    return true;
}

void AudioController::SetMetronomeBypassed(bool bypassed) {
    if (metronomeNode == nullptr) {
        Warn("Metronome node is invalid.");
        return;
    }
    TrackList::SetNodeBypassed(metronomeNode, bypassed);
}

// Returns null for a type that is neither audio nor song. A given Singer is released into the new
// processor, leaving the caller's pointer null; without one, the processor gets the shared undo
// manager and tracks instead. The two callbacks capture this, so song processors must not outlive
// the controller.
std::unique_ptr<juce::AudioProcessor> AudioController::CreatePluginInstance(TrackType type,
                                                                            std::unique_ptr<Singer>& singer,
                                                                            juce::ValueTree& state) {
    if (type == AudioTrack) return std::make_unique<AudioTrackProcessor>();
    if (type != SongTrack) return nullptr;
    auto begin = [this](NWSingerWrapper* origin) { BeginSharedMarkChange(origin); };
    auto end = [this](NWSingerWrapper* origin) { EndSharedMarkChange(origin); };
    auto processor =
        singer != nullptr
            ? std::make_unique<SingerProcessor>(voiceCatalogue, singer.release(), state, begin, end)
            : std::make_unique<SingerProcessor>(voiceCatalogue, undoManager, tempoTrack, timeSignatureTrack, keyTrack,
                                                state, begin, end);
    if (songEditorFactory) processor->SetEditorFactory(songEditorFactory);
    return processor;
}

// Tracks created later pick the factory up from the member, while existing ones are updated here;
// tracks without a SingerProcessor are skipped.
void AudioController::SetSongEditorFactory(SongEditorFactory factory) {
    songEditorFactory = std::move(factory);
    for (int i = 0; i < GetTrackCount(); ++i)
        if (auto* processor = GetSingerProcessor(i)) processor->SetEditorFactory(songEditorFactory);
}

std::unique_ptr<juce::AudioProcessor> AudioController::CreatePostProcessor(const TrackInfo& info) {
    auto post = std::make_unique<TrackPostProcessor>();
    // Parameter values run from 0 to 1, so the track's volume and pan are normalised first.
    // setValue does not notify parameter listeners.
    post->GetVolumeParameter()->setValue(TrackPostProcessor::NormaliseVolume(info.volume));
    post->GetPanParameter()->setValue(TrackPostProcessor::NormalisePan(info.pan));
    return post;
}

// Each type counts by itself: after a reset, two song tracks and one audio track become Singer1,
// Singer2 and Audio1. Other types get an empty name.
juce::String AudioController::MakeTrackName(int type) {
    if (type == SongTrack) return "Singer" + juce::String(trackNameCounters[SongTrack]++);
    if (type == AudioTrack) return "Audio" + juce::String(trackNameCounters[AudioTrack]++);
    return {};
}

void AudioController::ResetTrackNameCounters() {
    std::fill(std::begin(trackNameCounters), std::end(trackNameCounters), 1);
}

// Zero stands for a track without a Singer as well as for a failed analysis. The analysis runs
// only when the length is not yet known, so the first call may take longer.
double AudioController::GetSongTrackLength(int index) const {
    auto* processor = GetSingerProcessor(index);
    Singer* singer = processor != nullptr ? processor->GetSinger() : nullptr;
    if (singer == nullptr) return 0.0;
    if (!singer->IsAnalysedLengthKnown() && !singer->UpdateAnalysedLength()) return 0.0;
    return singer->GetLengthInSeconds();
}

// Tracks of other types are ignored, so a project without song tracks gives true. A song track
// lacking its processor or Singer counts as having no voice.
bool AudioController::HaveAllSongTracksVoice() const {
    for (int i = 0; i < static_cast<int>(GetTrackInfos().size()); ++i) {
        if (GetTrackInfos()[i].type != SongTrack) continue;
        auto* processor = GetSingerProcessor(i);
        Singer* singer = processor != nullptr ? processor->GetSinger() : nullptr;
        if (singer == nullptr || !singer->HasVoiceAndAnalyzer()) return false;
    }
    return true;
}

void AudioController::BeginSharedMarkChange(NWSingerWrapper* origin) {
    songTrackUpkeep.BeginSharedMarkChange(origin);
}

void AudioController::EndSharedMarkChange(NWSingerWrapper* origin) {
    songTrackUpkeep.EndSharedMarkChange(origin);
}

void AudioController::changeListenerCallback(juce::ChangeBroadcaster* source) {
    // An empty history, as after clearing it, is ignored. Any other change may have altered notes
    // or marks behind frozen audio, so each Singer is asked whether its freeze is outdated.
    if (source != &undoManager || (!undoManager.canUndo() && !undoManager.canRedo())) return;
    songTrackUpkeep.UnfreezeStale([](Singer& singer) { return singer.IsFreezeOutdated(); });
}

}  // namespace cantelo
