/*
 * Runs one singing track as a plug-in instrument. On the audio thread each block takes in the
 * host's position and then plays a preview, plays the song or, during a recording, queues marks
 * and notes while the output stays silent. News for the message thread goes through a command
 * queue, a capture queue and an atomic tempo, which a periodic delivery drains under the state
 * lock. Edits, state loads and transfers take that same lock, and edits suspend audio processing
 * after it.
 */
#include "app/instrument/SingerPluginProcessor.h"

#include <climits>

#include "app/common/AppVersion.h"
#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/common/ScoreIds.h"
#include "app/instrument/MidiTransfer.h"
#include "app/instrument/SharedServiceClient.h"
#include "app/instrument/SingerPluginEditor.h"
#include "app/pluginbase/PluginBreadcrumbs.h"
#include "app/reporter/SharedCrashReporter.h"
#include "app/translations/Translations.h"
#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"

namespace cantelo {

namespace {

const juce::Identifier kStateInformation{"StateInformation"};
constexpr double kHostTempoWhenNone = 120.0;
// How often the message thread collects what the audio thread queued.
constexpr int kDeliveryIntervalMs = 20;
// A new track reads Latin letters in Japanese lyrics as romaji, whatever the user's
// default says: reading them as English words needs the English language data, which
// the plug-in does not install, and without it the track would get no analyser and so
// no voice.
constexpr int kDefaultRomajiMode = 1;

}  // namespace

// The parts are made in order of need: the download manager is given the service client, and the
// capture is given the singer's score. The delivery timer starts last, when the parts its delivery
// works on exist.
SingerPluginProcessor::SingerPluginProcessor(std::unique_ptr<ISingerEngine> engine)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      stateTree(kStateInformation) {
    // The plug-in's own copy of the program's texts: the table of the display language
    // the user chose in the program, as the host program installs it at its start.
    Translations::InstallTranslations(Config::GetInstance().GetDisplayLanguage());
    // The user's defaults for what the plug-in creates, as the program keeps them.
    DefaultSettings::GetInstance().FromString(Config::GetInstance().GetDefaultSettings());
    // There is no track yet; prepareToPlay or a voice becoming ready switches over to the track's
    // voice.
    trackHost.UseSineVoiceOnly();
    catalogue.installRoots.entries[0] = Config::GetInstance().GetVoicesDirectory().getFullPathName();
    ReadSavedVoiceCatalogue(Config::GetInstance().GetVoicesDirectory(), catalogue);
    serviceClient = GetSharedServiceClient();
    downloads = std::make_unique<SpeakerDataDownloadManager>(*serviceClient, Config::GetInstance().GetVoicesDirectory());
    crashReporter = AcquireSharedCrashReporter(Config::GetInstance(),
                                               {kName, kApplicationVersion, DefaultFolders::Get().GetPluginLogFolder(),
                                                &Config::GetInstrumentReportServiceAddress});

    singer = std::make_unique<Singer>(kDefaultRomajiMode, nullptr, nullptr, nullptr, nullptr, std::move(engine));
    singer->SetOwnerLock(&stateLock);
    capture = std::make_unique<MidiCaptureTracks>(singer->GetScore());
    singer->voiceListeners.add(this);
    singer->GetUndoManager().addChangeListener(this);
    InstallTrackCallbacks();

    isStateInformationDirty = true;
    lastHostSeconds = status.GetPosition().getTimeInSeconds().orFallback(0.0);
    // The window finds this parameter at index 0, so no other parameter may be added before it.
    addParameter(new juce::AudioParameterInt(juce::ParameterID{kStateParameterId, 1}, "PluginState", 0, INT_MAX, 0));
    audioThreadCommands.AddCommandListener(&commandQueue);
    downloads->AddListener(this);
    deliveryTimer.Start(kDeliveryIntervalMs);
}

SingerPluginProcessor::~SingerPluginProcessor() {
    AddPluginBreadcrumb(crashReporter.get(), "~SingerPluginProcessor");
    // Stopped first, so that no delivery runs while the parts it uses are taken down.
    deliveryTimer.Stop();
    {
        const juce::ScopedLock scopedLock(stateLock);
        singer->GetUndoManager().removeChangeListener(this);
        singer->voiceListeners.remove(this);
        downloads->RemoveListener(this);
        masterReference.clear();
        trackHost.Disconnect();
    }
    crashReporter.reset();
    // Goes before the service client it was built on.
    downloads.reset();
    serviceClient.reset();
    audioThreadCommands.RemoveCommandListener(&commandQueue);
    trackHost.UseSineVoiceOnly();
    // The capture keeps a reference to the singer's score, so it has to go first.
    capture.reset();
    singer.reset();
}

void SingerPluginProcessor::InstallTrackCallbacks() {
    // The singer's callbacks go through a weak reference and do nothing once the processor is
    // gone. Those given to the track host use the processor directly; that host is a member and is
    // disconnected in the destructor.
    const juce::WeakReference<SingerPluginProcessor> self(this);
    auto suspend = [self] {
        if (auto* processor = self.get()) processor->suspendProcessing(true);
    };
    auto resume = [self] {
        if (auto* processor = self.get()) processor->suspendProcessing(false);
    };
    singer->onBeginScoreReplace = [suspend](NWSingerWrapper*) { suspend(); };
    singer->onEndScoreReplace = [resume](NWSingerWrapper*) { resume(); };
    singer->onSynthesisStarted = suspend;
    singer->onSynthesisFinished = resume;
    // An edit, the editor's included, holds host calls on other threads off as theirs
    // hold it off: the state lock first, then the audio callback's.
    trackHost.Attach(*singer, {[this] {
                                   stateLock.enter();
                                   suspendProcessing(true);
                               },
                               [this] {
                                   // The reverse of the order above. If the lock were released
                                   // first, another thread could begin its edit and suspend
                                   // processing, and this call would then switch processing back
                                   // on in the middle of it.
                                   suspendProcessing(false);
                                   stateLock.exit();
                               },
                               [this] { return !isNonRealtime(); }});
}

juce::AudioProcessorEditor* SingerPluginProcessor::createEditor() {
    return new SingerPluginEditor(*this);
}

void SingerPluginProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
    AddPluginBreadcrumb(crashReporter.get(), "prepareToPlay");
    const juce::ScopedLock scopedLock(stateLock);
    // A state still waiting is loaded before the track gets its rate and voice below.
    LoadStateInformation(false);
    trackHost.PrepareBlocks(sampleRate, maximumExpectedSamplesPerBlock);
    // With a rate that cannot be played, the track keeps its earlier rate and voice; the blocks
    // have been prepared all the same.
    if (!TrackHost::IsPlayableRate(sampleRate)) return;
    TrackHost::SetTrackRate(*singer, sampleRate);
    status.SetSampleRate(sampleRate);
    TrackHost::DropFreezeAtPrepare(*singer, sampleRate, *this);
    trackHost.UseTrackVoice(*singer);
}

void SingerPluginProcessor::releaseResources() {
    AddPluginBreadcrumb(crashReporter.get(), "releaseResources");
    trackHost.ReleaseBlocks();
}

bool SingerPluginProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
    // The instrument takes no audio input, so a layout with a main input is refused.
    if (!layouts.getMainInputChannelSet().isDisabled()) return false;
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void SingerPluginProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
    buffer.clear();
    trackHost.GetPlayer().ClearPreparingNotice(audioThreadCommands);
    // The status follows the host even while bypassed. MIDI is not captured here, so notes played
    // during a bypass are missing from a recording.
    UpdateFromHostPlayHead();
}

void SingerPluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    const juce::ScopedNoDenormals noDenormals;
    const double rate = getSampleRate();
    if (rate <= 0.0) return;
    // Comes before the status is read, so that the block is played or captured at its own position
    // and not the previous one's.
    UpdateFromHostPlayHead();

    const PluginStatus::Record record = status.Get();
    const juce::AudioPlayHead::PositionInfo& position = record.position;
    // The value is overwritten block by block and picked up by the next delivery, so just the
    // latest tempo counts. Once the user has touched the song, its tempo is left alone.
    if (!songTouched.load()) pendingHostTempo.store(position.getBpm().orFallback(kHostTempoWhenNone));
    buffer.clear();
    // A preview that plays takes up the whole block, so neither the song nor a capture runs in it.
    if (trackHost.PlayPreviewWhileStopped(record, buffer, audioThreadCommands)) return;
    if (record.playState == PluginStatus::kRecording) {
        QueueCapture(position, midi, rate);
        return;
    }
    trackHost.PlaySong(*singer, status, record, buffer, getTotalNumOutputChannels(), rate, !isNonRealtime(),
                       audioThreadCommands);
}

// A position that changed nothing, or only the time while the host stays stopped over
// a song the user has touched, is dropped before the status is written.
void SingerPluginProcessor::UpdateFromHostPlayHead() {
    auto* head = getPlayHead();
    if (head == nullptr) return;
    const auto info = head->getPosition();
    if (!info.hasValue()) return;
    const PluginStatus::Record current = status.Get();
    if (*info == current.position) return;
    const std::int64_t state = current.playState;
    const bool playing = info->getIsPlaying();
    const auto seconds = info->getTimeInSeconds();
    const bool sameTime = seconds.hasValue() && *seconds == lastHostSeconds;
    const bool following = state == PluginStatus::kPlaying || state == PluginStatus::kRecording;
    // Here the host is stopped, so following == playing means that the state is neither playing
    // nor recording. Stopped at 2.0 s over a touched song, a position that differs only in tempo
    // is dropped, while one at 3.0 s goes through. While the editor plays on its own, a stopped
    // host's position is dropped whatever its time.
    if (!playing && songTouched.load() &&
        (state == PluginStatus::kPlayingFromEditor || (sameTime && following == playing))) {
        // Remembered for a dropped position too, so that the next one is compared with the host's
        // latest time.
        if (seconds.hasValue()) lastHostSeconds = *seconds;
        return;
    }
    if (seconds.hasValue()) lastHostSeconds = *seconds;
    // A recording the host stopped ends on the message thread, which transfers it first.
    if (state == PluginStatus::kRecording && current.position.getIsPlaying() && !playing) {
        // Only the step from playing to stopped ends a recording; one started while the host
        // stands still goes on waiting for it to play.
        CaptureEntry stopped;
        stopped.kind = CaptureEntry::Kind::kHostStopped;
        captureQueue.Push(stopped);
    }
    bool stateChanged = false;
    status.SetPositionInfo(*info, stateChanged);
    if (stateChanged) {
        audioThreadCommands.SendCommand(ProcessorCommandIDs::PlayStateChanged);
        // The curves are already with the engine: every edit and every prepare sends
        // them, so the audio thread only moves the render back to the start.
        if (playing) singer->ResetSynthPosition();
    }
    audioThreadCommands.SendCommand(ProcessorCommandIDs::PositionChanged);
}

void SingerPluginProcessor::QueueCapture(const juce::AudioPlayHead::PositionInfo& position,
                                         const juce::MidiBuffer& midi, double rate) {
    if (const auto tick = MidiCaptureTracks::BlockTick(position)) {
        CaptureEntry marks;
        marks.tick = *tick;
        // Read without a check because BlockTick gives a tick only if the position has a time
        // signature and a tempo.
        marks.numerator = position.getTimeSignature()->numerator;
        marks.denominator = position.getTimeSignature()->denominator;
        marks.bpm = *position.getBpm();
        captureQueue.Push(marks);
    }
    for (const auto event : midi) {
        const juce::MidiMessage message = event.getMessage();
        if (!message.isNoteOnOrOff()) continue;
        // Each note gets a tick from its own sample offset: at quarter 1.0, 120 bpm and 48000 Hz,
        // an event at sample 480 falls on 960 + 19.2, rounded to 979.
        const auto tick = MidiCaptureTracks::TickOf(position, event.samplePosition, rate);
        if (!tick.hasValue()) continue;
        CaptureEntry note;
        // JUCE does not count a note-on with velocity 0 as a note-on here, so it is queued as the
        // note-off that MIDI means by it.
        note.kind = message.isNoteOn() ? CaptureEntry::Kind::kNoteOn : CaptureEntry::Kind::kNoteOff;
        note.tick = *tick;
        note.noteNumber = message.getNoteNumber();
        captureQueue.Push(note);
    }
}

// Callers hold the state lock, since this changes the capture and may go on to edit the song.
void SingerPluginProcessor::ApplyQueuedCapture() {
    bool hostStopped = false;
    captureQueue.Drain([&](const CaptureEntry& entry) {
        switch (entry.kind) {
            case CaptureEntry::Kind::kMarks:
                capture->CaptureFromPlayHead(entry.tick, entry.numerator, entry.denominator, entry.bpm);
                break;
            case CaptureEntry::Kind::kNoteOn:
                capture->NoteOnAt(entry.tick, entry.noteNumber);
                break;
            case CaptureEntry::Kind::kNoteOff:
                capture->NoteOffAt(entry.tick, entry.noteNumber, singer->GetVoiceLanguage());
                break;
            case CaptureEntry::Kind::kHostStopped:
                hostStopped = true;
                break;
        }
    });
    // Left until the queue is drained, so that the notes drained together with the stop are in the
    // capture before it is transferred.
    if (hostStopped) EndRecording();
}

void SingerPluginProcessor::StartMidiRecording(double grid, bool transferTempo, bool transferNotes, bool keyRelative,
                                               const juce::String& lyric) {
    const juce::ScopedLock scopedLock(stateLock);
    // Entries left from before go into the old capture, which the Reset below then empties, and so
    // cannot turn up in the new recording.
    ApplyQueuedCapture();
    // From here on the audio thread may queue entries. They wait in the queue, because draining
    // needs the lock held here, and so reach the capture after its Reset.
    status.StartRecording();
    capture->Reset(grid, transferTempo, transferNotes, keyRelative, lyric);
}

void SingerPluginProcessor::TransferRecordedMidi() {
    const juce::ScopedLock scopedLock(stateLock);
    ApplyQueuedCapture();
    // The drain above may already have met the host's stop and ended the recording; the test keeps
    // it from being transferred twice.
    if (status.GetPlayState() == PluginStatus::kRecording) EndRecording();
}

void SingerPluginProcessor::EndRecording() {
    // The result is not needed: without a voice nothing is transferred, and the recording ends
    // just the same.
    TransferCapturedMidi(*singer, *capture);
    status.SyncPlayStateWithHost();
    SendCommand(ProcessorCommandIDs::PlayStateChanged);
}

void SingerPluginProcessor::DeliverAudioThreadNews() {
    const juce::ScopedLock scopedLock(stateLock);
    commandQueue.DrainInto(*this);
    ApplyQueuedCapture();

    // Swapping in 0 takes each tempo once; 0 stands for none waiting.
    const double bpm = pendingHostTempo.exchange(0.0);
    if (bpm > 0.0 && !singer->IsScoreEdited()) SyncHostTempo(bpm);
    // Tells the audio thread whether to go on offering the host's tempo, and whether positions of
    // a stopped host may be dropped.
    songTouched = singer->IsScoreEdited();
}

// Gives the song's first tempo mark the host's tempo, with no undo manager, so the change is not a
// step the user can undo. Later marks stay as they are.
void SingerPluginProcessor::SyncHostTempo(double bpm) {
    TempoTrack& tempo = singer->GetTempoTrack();
    if (tempo.GetNumEvents() == 0) return;
    juce::ValueTree first = tempo.GetEvent(0);
    first.setProperty(ScoreIds::Tempo, bpm, nullptr);
    const NWSingerWrapper::EditBracket edit(*singer);
    tempo.Replace(0, first, nullptr);
    if (singer->HasVoiceAndAnalyzer()) singer->SyncScoreToEngine();
}

// The broadcaster is the track's undo manager, which reports undo and redo as well as new edits.
void SingerPluginProcessor::changeListenerCallback(juce::ChangeBroadcaster*) {
    const juce::ScopedLock scopedLock(stateLock);
    TrackHost::DropFreezeAfterEdit(*singer, *this);
}

void SingerPluginProcessor::SetTempoSync(bool on) {
    tempoSync = on;
    if (on) SyncTempoWithMusicalContext();
    SendCommand(ProcessorCommandIDs::TempoSyncChanged);
}

void SingerPluginProcessor::StartEditorPlayback() {
    // Taken before playback moves the position, so that StopEditorPlayback can return to it.
    editorPlaybackStart = status.GetPosition().getTimeInSeconds().orFallback(0.0);
    status.StartEditorPlayback();
}

void SingerPluginProcessor::StopEditorPlayback() {
    // Asked before Stop, which changes the state. Playback started in the editor at 12.0 s and
    // stopped at 20.0 s goes back to 12.0 s if the setting says so; playback with the host is not
    // moved.
    const bool wasPlayingAlone = status.GetPlayState() == PluginStatus::kPlayingFromEditor;
    status.Stop();
    if (wasPlayingAlone && Config::GetInstance().GetReturnToStartPosition()) {
        status.SetPosition(editorPlaybackStart);
        SendCommand(ProcessorCommandIDs::PositionReset);
    }
}

void SingerPluginProcessor::VoiceHashCheckCompleted(bool passed) {
    const juce::WeakReference<SingerPluginProcessor> self(this);
    // The work is put off to the message thread, and the processor may be gone by the time it
    // runs, hence the weak reference.
    juce::MessageManager::callAsync([self, passed] {
        if (auto* processor = self.get()) passed ? processor->OnVoiceReady() : processor->trackHost.ResetPreview();
    });
}

void SingerPluginProcessor::OnVoiceReady() {
    const juce::ScopedLock scopedLock(stateLock);
    // The message ran later than the check that caused it, so the track is asked again whether it
    // has a voice; if not, just the preview is reset.
    if (!singer->HasVoiceAndAnalyzer()) {
        trackHost.ResetPreview();
        return;
    }
    trackHost.UseTrackVoice(*singer);
    AddPluginBreadcrumb(crashReporter.get(), VoiceBreadcrumb(singer->GetVoiceInformation()));
    Config::GetInstance().SetLastSelectedVoiceInfo(WithoutSpecialSymbols(singer->GetVoiceInformation()));
}

void SingerPluginProcessor::VoiceDownloaded(const juce::String&, const juce::String&) {
    {
        const juce::ScopedLock scopedLock(stateLock);
        // Only a track without valid voice information loads its state again, now that a voice has
        // arrived; a track that has one is not disturbed.
        if (!IsVoiceInformationTree(singer->GetVoiceInformation())) LoadStateInformation(true);
    }
    // Sent after the inner scope has released the state lock.
    SendCommand(ProcessorCommandIDs::VoiceDownloaded);
}

void SingerPluginProcessor::SpeakerImageDownloaded() {
    SendCommand(ProcessorCommandIDs::VoiceListChanged);
}

void SingerPluginProcessor::VoiceDownloadFailed(const juce::String&, const juce::String&) {
    SendCommand(ProcessorCommandIDs::VoiceDownloadFailed);
}

}  // namespace cantelo
