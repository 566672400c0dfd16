/*
 * Connects the singer of one ARA track with the host's audio blocks, play head and tempo map, and
 * with the editor. stateLock guards the track's state, while renderLock and isEditing let an edit
 * shut out RenderBlock, which falls silent instead of waiting. What the audio thread has to report
 * goes through audioThreadCommands into commandQueue, which is drained every 20 ms on the message
 * thread. While tempo sync is on, the tempo marks follow the musical context taken from the
 * document.
 */
#include "app/araplugin/VocalBridgeAraRegionSequence.h"

#include "app/araplugin/MusicalContextTempo.h"
#include "app/common/DefaultSettings.h"
#include "app/pluginbase/PluginBreadcrumbs.h"
#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

namespace {

const juce::Identifier kStateInformation{"StateInformation"};
// How often the message thread hands on what the audio thread queued.
constexpr int kDeliveryIntervalMs = 20;

// Read when a track is constructed, so a later change of the setting does not reach existing
// tracks through here.
int RomajiModeOfNewTracks() {
    return DefaultSettings::GetInstance().GetBool(DefaultSettings::UseRomaji) ? 1 : 0;
}

}  // namespace

VocalBridgeAraRegionSequence::VocalBridgeAraRegionSequence(juce::ARADocument* document,
                                                           ARA::ARARegionSequenceHostRef hostRef,
                                                           const VoiceCatalogue& voiceCatalogue,
                                                           std::unique_ptr<ISingerEngine> engine,
                                                           std::shared_ptr<SentryWrapper> reporter)
    : juce::ARARegionSequence(document, hostRef),
      catalogue(voiceCatalogue),
      playStatus(false),
      stateInformation(kStateInformation),
      crashReporter(std::move(reporter)) {
    const juce::ScopedLock scopedLock(stateLock);
    // The sine voice stands in until prepareToPlay or OnVoiceReady switches to the track's own
    // voice.
    trackHost.UseSineVoiceOnly();
    singer = std::make_unique<Singer>(RomajiModeOfNewTracks(), nullptr, nullptr, nullptr, nullptr, std::move(engine));
    singer->SetOwnerLock(&stateLock);
    singer->voiceListeners.add(this);
    singer->GetUndoManager().addChangeListener(this);
    InstallTrackCallbacks();
    // Gives the first block a time to compare with, so a stopped host that sits at this position
    // is not taken for one that moved.
    lastHostTimeSeconds = playStatus.GetPosition().getTimeInSeconds().orFallback(0.0);
    // Makes the queue the receiver of commands sent while rendering, so the audio thread does not
    // call the editors itself.
    audioThreadCommands.AddCommandListener(&commandQueue);
    if (document != nullptr) {
        listenedDocument = document;
        document->addListener(this);
        const auto& contexts = document->getMusicalContexts();
        if (!contexts.empty()) SetMusicalContext(contexts.front());
    }
    // Started last, once the queue and the singer that a delivery may reach are set up.
    deliveryTimer.Start(kDeliveryIntervalMs);
}

VocalBridgeAraRegionSequence::~VocalBridgeAraRegionSequence() {
    AddBreadcrumb("~VocalBridgeAraRegionSequence");
    // Stopped before anything is taken down, so that no delivery meets a half-dismantled track.
    deliveryTimer.Stop();
    {
        const juce::ScopedLock scopedLock(stateLock);
        SetMusicalContext(nullptr);
        // Null when the document announced its own destruction first, as willDestroyDocument then
        // has already detached this listener.
        if (listenedDocument != nullptr) listenedDocument->removeListener(this);
        singer->GetUndoManager().removeChangeListener(this);
        singer->voiceListeners.remove(this);
        // Turns the weak references to this track null, so calls still waiting in the message
        // queue find no sequence and return.
        masterReference.clear();
        trackHost.Disconnect();
    }
    audioThreadCommands.RemoveCommandListener(&commandQueue);
    // The track voice was set up with the singer, so the host goes back to the sine voice before
    // the singer is destroyed.
    trackHost.UseSineVoiceOnly();
    singer.reset();
}

// An edit from the editor holds host calls off as theirs hold it off.
void VocalBridgeAraRegionSequence::BeginEdit() {
    // The order is stateLock, then renderLock, and EndEdit releases them in reverse. Entering
    // renderLock waits for a block that is being rendered, so the edit starts with the audio
    // thread out of the singer.
    stateLock.enter();
    renderLock.enter();
    isEditing = true;
}

void VocalBridgeAraRegionSequence::EndEdit() {
    // Cleared while renderLock is still held; otherwise a block that gets the lock right after its
    // release could still see the flag and fall silent.
    isEditing = false;
    renderLock.exit();
    stateLock.exit();
}

void VocalBridgeAraRegionSequence::InstallTrackCallbacks() {
    trackHost.Attach(*singer, {[this] { BeginEdit(); }, [this] { EndEdit(); }, [] { return true; }});
    const juce::WeakReference<VocalBridgeAraRegionSequence> self(this);
    // Synthesis does not hold renderLock, so the flag alone silences the blocks until it finishes.
    // The weak reference covers a callback that arrives after the track has gone.
    singer->onSynthesisStarted = [self] {
        if (auto* sequence = self.get()) sequence->isEditing = true;
    };
    singer->onSynthesisFinished = [self] {
        if (auto* sequence = self.get()) sequence->isEditing = false;
    };
}

void VocalBridgeAraRegionSequence::AddBreadcrumb(const juce::String& text) const {
    AddPluginBreadcrumb(crashReporter.get(), text);
}

void VocalBridgeAraRegionSequence::prepareToPlay(double rate, int maximumBlockSize) {
    AddBreadcrumb("prepareToPlay");
    const juce::ScopedLock scopedLock(stateLock);
    LoadStateInformation(false);
    trackHost.PrepareBlocks(rate, maximumBlockSize);
    // With a rate that is not playable, the singer, the play status and the voice keep their
    // earlier setup, though the rate itself is still stored below.
    if (TrackHost::IsPlayableRate(rate)) {
        {
            // The bracket's own scope ends the edit before the status, the freeze and the voice
            // are dealt with.
            const NWSingerWrapper::EditBracket edit(*singer);
            singer->ResetSynthPosition();
            singer->SetSampleRate(static_cast<uint64_t>(rate));
        }
        playStatus.SetSampleRate(rate);
        TrackHost::DropFreezeAtPrepare(*singer, rate, *this);
        trackHost.UseTrackVoice(*singer);
    }
    sampleRate = rate;
    blockSize = maximumBlockSize;
}

void VocalBridgeAraRegionSequence::releaseResources() {
    const juce::ScopedLock scopedLock(stateLock);
    trackHost.ReleaseBlocks();
}

void VocalBridgeAraRegionSequence::RenderBlock(juce::AudioBuffer<float>& buffer,
                                               const juce::AudioPlayHead::PositionInfo& position, bool nonRealtime) {
    const juce::ScopedNoDenormals noDenormals;
    // Only tries the lock, because the audio thread must not wait for an edit. A block that meets
    // an edit is silent and does not take over the host's position.
    const juce::ScopedTryLock notEditing(renderLock);
    if (!notEditing.isLocked() || isEditing.load()) {
        buffer.clear();
        return;
    }
    const double rate = sampleRate.load();
    if (rate <= 0.0) return;
    UpdateFromHostPlayHead(position);
    buffer.clear();

    // Taken after the host's play head has been applied, and used for the whole block, so both
    // calls below work from the same state and position.
    const PluginStatus::Record record = playStatus.Get();
    // While the track is stopped, a preview may claim the block; the song is played only when it
    // does not.
    if (trackHost.PlayPreviewWhileStopped(record, buffer, audioThreadCommands)) return;
    trackHost.PlaySong(*singer, playStatus, record, buffer, buffer.getNumChannels(), rate, !nonRealtime,
                       audioThreadCommands);
}

// A stopped host never overwrites the editor's own playback, and a stopped host whose
// time does not move changes nothing.
void VocalBridgeAraRegionSequence::UpdateFromHostPlayHead(const juce::AudioPlayHead::PositionInfo& position) {
    const PluginStatus::Record current = playStatus.Get();
    if (position == current.position) return;
    const std::int64_t state = current.playState;
    const auto seconds = position.getTimeInSeconds();
    const bool playing = position.getIsPlaying();
    const bool ownPlayback = state == PluginStatus::kPlayingFromEditor && !playing;
    // If the track is stopped and the host reports 4.0 s twice, the second report changes nothing,
    // even if other position fields differ. A report of 5.0 s is taken over.
    const bool standingStill = state == PluginStatus::kStopped && !playing && seconds.hasValue() &&
                               *seconds == lastHostTimeSeconds;
    // Updated after the comparison but before the return, so the host's time is also tracked while
    // its reports are being ignored.
    lastHostTimeSeconds = seconds.orFallback(0.0);
    if (ownPlayback || standingStill) return;
    bool stateChanged = false;
    playStatus.SetPositionInfo(position, stateChanged);
    if (stateChanged) {
        audioThreadCommands.SendCommand(ProcessorCommandIDs::PlayStateChanged);
        // Every edit and every prepare sends the curves to the engine, so the audio thread
        // only moves the render back to the start.
        if (playing) singer->ResetSynthPosition();
    }
    audioThreadCommands.SendCommand(ProcessorCommandIDs::PositionChanged);
}

void VocalBridgeAraRegionSequence::DeliverAudioThreadNews() {
    const juce::ScopedLock scopedLock(stateLock);
    // Runs under stateLock, so the queued commands are handed on while no other holder of the lock
    // is changing the track.
    commandQueue.DrainInto(*this);
}

void VocalBridgeAraRegionSequence::StartPlayback() {
    const juce::ScopedLock scopedLock(stateLock);
    playStatus.StartEditorPlayback();
}

void VocalBridgeAraRegionSequence::StopPlayback() {
    const juce::ScopedLock scopedLock(stateLock);
    playStatus.Stop();
}

// Moves the listener from the old context to the new one. MusicalContextChanged is sent only when
// there is a new context, not when it becomes null.
void VocalBridgeAraRegionSequence::SetMusicalContext(juce::ARAMusicalContext* context) {
    const juce::ScopedLock scopedLock(stateLock);
    if (context == musicalContext) return;
    if (musicalContext != nullptr) musicalContext->removeListener(this);
    musicalContext = context;
    if (musicalContext != nullptr) {
        musicalContext->addListener(this);
        SendCommand(ProcessorCommandIDs::MusicalContextChanged);
    }
    // With a null context SyncHostTempo returns at once, so the tempo marks last taken over stay
    // in the track.
    if (isTempoSync.load()) SyncHostTempo();
}

std::vector<juce::ValueTree> VocalBridgeAraRegionSequence::ReadHostTempoMap(juce::ARAMusicalContext* context) const {
    return ReadMusicalContextTempoMarks(context);
}

void VocalBridgeAraRegionSequence::SyncHostTempo() {
    const juce::ScopedLock scopedLock(stateLock);
    if (musicalContext == nullptr || singer == nullptr) return;
    const std::vector<juce::ValueTree> events = ReadHostTempoMap(musicalContext);
    // Compared first, so host updates that leave the tempo marks as they are do not replace them
    // in the singer.
    if (!singer->GetTempoTrack().HasSameEvents(events)) singer->ReplaceTempoMarks(events);
}

// Switching on takes over the host's tempo marks at once, provided there is a context. Switching
// off keeps the current marks and only stops following. The command is sent in both cases.
void VocalBridgeAraRegionSequence::SetTempoSync(bool on) {
    const juce::ScopedLock scopedLock(stateLock);
    isTempoSync = on;
    if (on) SyncHostTempo();
    SendCommand(ProcessorCommandIDs::TempoSyncChanged);
}

// The scopes are not examined: the whole tempo map is read again, and the comparison in
// SyncHostTempo sorts out changes that do not concern it.
void VocalBridgeAraRegionSequence::doUpdateMusicalContextContent(juce::ARAMusicalContext*,
                                                                 juce::ARAContentUpdateScopes) {
    const juce::ScopedLock scopedLock(stateLock);
    if (isTempoSync.load()) SyncHostTempo();
}

void VocalBridgeAraRegionSequence::willDestroyMusicalContext(juce::ARAMusicalContext* context) {
    if (context == musicalContext) SetMusicalContext(nullptr);
}

void VocalBridgeAraRegionSequence::didAddMusicalContextToDocument(juce::ARADocument*,
                                                                  juce::ARAMusicalContext* context) {
    // The context already in use is kept; another one added later is taken only when there is
    // none.
    if (musicalContext == nullptr) SetMusicalContext(context);
}

void VocalBridgeAraRegionSequence::willRemoveMusicalContextFromDocument(juce::ARADocument*,
                                                                       juce::ARAMusicalContext*) {
    SetMusicalContext(nullptr);
}

void VocalBridgeAraRegionSequence::willDestroyDocument(juce::ARADocument* document) {
    const juce::ScopedLock scopedLock(stateLock);
    document->removeListener(this);
    // Tells the destructor that there is no document left to detach from.
    listenedDocument = nullptr;
}

// Called through the change listener on the singer's undo manager, so edits made through it,
// including undo and redo, reach the freeze check.
void VocalBridgeAraRegionSequence::changeListenerCallback(juce::ChangeBroadcaster*) {
    const juce::ScopedLock scopedLock(stateLock);
    TrackHost::DropFreezeAfterEdit(*singer, *this);
}

void VocalBridgeAraRegionSequence::VoiceHashCheckCompleted(bool passed) {
    const juce::WeakReference<VocalBridgeAraRegionSequence> self(this);
    // The result is handled later on the message thread, whichever thread the check ends on. The
    // track may be gone by then, hence the weak reference and the null test before its lock is
    // taken.
    juce::MessageManager::callAsync([self, passed] {
        auto* sequence = self.get();
        if (sequence == nullptr) return;
        const juce::ScopedLock scopedLock(sequence->stateLock);
        passed ? sequence->OnVoiceReady() : sequence->trackHost.ResetPreview();
    });
}

void VocalBridgeAraRegionSequence::OnVoiceReady() {
    // A passed check alone is not enough: the track's voice is used only when the singer has both
    // voice and analyser, otherwise the sine voice remains.
    if (singer->HasVoiceAndAnalyzer()) {
        trackHost.UseTrackVoice(*singer);
        AddBreadcrumb(VoiceBreadcrumb(singer->GetVoiceInformation()));
    } else
        trackHost.UseSineVoiceOnly();
}

}  // namespace cantelo
