/*
 * Connects one song track, the Singer, to the host as an audio processor. The host's blocks come
 * in through processBlock, which splits them into stretches, brings the stored status up to the
 * play head and lets the TrackHost render a preview or the song. Status changes go out to the
 * editor as commands. The processor owns its singer, but ReleaseSinger can hand it on and the
 * second constructor can take one over, so callbacks into the processor are installed and removed
 * in pairs. The singer may be null, and the methods that use it check for that.
 */
#include "app/processor/SingerProcessor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/transport/BlockStretches.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"

namespace cantelo {

namespace {

const juce::Identifier kStateInformation{"StateInformation"};
// A new track reads lyrics as romaji when the defaults of the preferences say so.
int DefaultRomajiMode() {
    return DefaultSettings::GetInstance().GetBool(DefaultSettings::UseRomaji) ? 1 : 0;
}

// A ValueTree is a handle to shared data, so plain assignment would let later changes reach the
// caller's tree. An invalid tree is replaced by an empty one of the expected type.
juce::ValueTree StateCopy(const juce::ValueTree& state) {
    return state.isValid() ? state.createCopy() : juce::ValueTree(kStateInformation);
}

}  // namespace

SingerProcessor::SingerProcessor(const VoiceCatalogue& catalogue, juce::UndoManager& undoManager,
                                 TempoTrack& tempoTrack, TimeSignatureTrack& timeSignatureTrack, KeyTrack& keyTrack,
                                 const juce::ValueTree& state, ScoreReplaceCallback beginScoreReplace,
                                 ScoreReplaceCallback endScoreReplace)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      voiceCatalogue(catalogue),
      stateTree(StateCopy(state)) {
    singer = std::make_unique<Singer>(DefaultRomajiMode(), &undoManager, &tempoTrack, &timeSignatureTrack, &keyTrack);
    Initialize();
    InstallOwnerCallbacks(std::move(beginScoreReplace), std::move(endScoreReplace));
}

SingerProcessor::SingerProcessor(const VoiceCatalogue& catalogue, Singer* adopted, const juce::ValueTree& state,
                                 ScoreReplaceCallback beginScoreReplace, ScoreReplaceCallback endScoreReplace)
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      voiceCatalogue(catalogue),
      singer(adopted),
      stateTree(StateCopy(state)) {
    Initialize();
    // Initialize has just set this mark. It is cleared because an adopted singer arrives with its
    // own score and voice settings.
    isStateInformationDirty = false;
    if (singer != nullptr) {
        singer->PublishNotes();
        std::vector<double> timings;
        // The timings are read before the voice is set again and written back after the score has
        // gone to the engine, so the track keeps the ones it came with whatever those two steps do
        // to them. The frame parameters are sent last, when voice, score and timings are in place.
        singer->GetDurationParameters(timings, false);
        singer->SetVoice(singer->GetVoiceInformation().createCopy());
        singer->SyncScoreToEngine();
        singer->SetDurationParametersFromTree(timings);
        singer->SendFrameParametersToEngine();
    }
    // Installed last, so that the voice and score work above does not call the new owner.
    InstallOwnerCallbacks(std::move(beginScoreReplace), std::move(endScoreReplace));
}

SingerProcessor::~SingerProcessor() {
    // Playback is moved off the track's voice before anything is taken apart. Clearing the weak
    // reference makes messages still queued by VoiceHashCheckCompleted find no processor, and the
    // singer is deleted only after the track host has been disconnected.
    trackHost.UseSineVoiceOnly();
    if (singer != nullptr) singer->voiceListeners.remove(this);
    masterReference.clear();
    trackHost.Disconnect();
    singer.reset();
    bypass.reset();
}

void SingerProcessor::Initialize() {
    if (singer != nullptr) {
        singer->voiceListeners.add(this);
        trackHost.Attach(*singer, {[this] { suspendProcessing(true); }, [this] { suspendProcessing(false); },
                                   [this] { return !isNonRealtime(); }});
        singer->SetAudioOffDeferrable(true);
        // A score edit is made into the engine's second state while this one plays: only
        // the swap of the two suspends processing (and leaves a suspension found alone).
        singer->onSwapEngineState = [this](const std::function<void()>& swap) {
            if (status.Get().position.getIsPlaying()) {
                const int block = getBlockSize();
                // The position is passed as a function, so it is read when the singer asks and not
                // when the edit began. It names the start of the next block: with the play head at
                // 96000 and blocks of 512, that is 96512.
                singer->PrimeStagedPlayback(
                    [this, block] { return status.Get().position.getTimeInSamples().orFallback(0) + block; }, block);
            }
            const bool wasSuspended = isSuspended();
            suspendProcessing(true);
            swap();
            if (!wasSuspended) suspendProcessing(false);
        };
        singer->SetEditsStagedWhilePlaying(true);
    }
    isStateInformationDirty = true;
    const auto seconds = status.GetPosition().getTimeInSeconds();
    lastPlayHeadSeconds = seconds.hasValue() ? *seconds : 0.0;
    bypass = std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"Bypassed", 1}, "Bypassed", false);
}

void SingerProcessor::InstallOwnerCallbacks(ScoreReplaceCallback beginScoreReplace,
                                            ScoreReplaceCallback endScoreReplace) {
    if (singer == nullptr) return;
    singer->onBeginScoreReplace = std::move(beginScoreReplace);
    singer->onEndScoreReplace = std::move(endScoreReplace);
    // Processing is suspended for as long as a synthesis runs. Both callbacks capture this
    // processor, so they must be removed before the singer is given away.
    singer->onSynthesisStarted = [this] { suspendProcessing(true); };
    singer->onSynthesisFinished = [this] { suspendProcessing(false); };
}

// Gives the singer to the caller, who then owns it; null when there is none. Everything that
// points back here is undone first, since the singer may outlive this processor and a callback
// left in place would call into a deleted object. The voice is unloaded as well, which is why the
// adopting constructor sets it again from the voice information. Afterwards this processor has no
// singer and outputs silence.
Singer* SingerProcessor::ReleaseSinger() {
    trackHost.UseSineVoiceOnly();
    if (singer == nullptr) return nullptr;
    singer->voiceListeners.remove(this);
    TrackHost::Detach(*singer);
    singer->SetAudioOffDeferrable(false);
    singer->SetEditsStagedWhilePlaying(false);
    singer->onSwapEngineState = nullptr;
    singer->onBeginScoreReplace = nullptr;
    singer->onEndScoreReplace = nullptr;
    singer->onSynthesisStarted = nullptr;
    singer->onSynthesisFinished = nullptr;
    singer->DetachFromNotesMap();
    singer->UnloadVoice();
    juce::SharedResourcePointer<AllSelectedVoicesMap>()->Remove(singer->GetTrackId());
    return singer.release();
}

void SingerProcessor::RefreshSongLength() {
    if (singer == nullptr) return;
    // Neither the length nor the default timings are kept here, so the two calls matter only for
    // what the singer works out while answering them.
    singer->GetLengthInSamples();
    std::vector<double> defaults;
    singer->GetDurationParameters(defaults, true);
}

void SingerProcessor::VoiceHashCheckCompleted(bool passed) {
    // The work is posted to the message thread, and the processor may be deleted before the
    // message is handled. The weak reference is null by then, and the message does nothing.
    const juce::WeakReference<SingerProcessor> self(this);
    juce::MessageManager::callAsync([self, passed] {
        if (auto* processor = self.get()) passed ? processor->OnVoiceReady() : processor->ResetPreview();
    });
}

void SingerProcessor::OnVoiceReady() {
    // Checked again although the hash check passed, because the voice may have changed while the
    // message was waiting.
    if (singer == nullptr || !singer->HasVoiceAndAnalyzer()) {
        ResetPreview();
        return;
    }
    trackHost.UseTrackVoice(*singer);
    Config::GetInstance().SetLastSelectedVoiceInfo(WithoutSpecialSymbols(singer->GetVoiceInformation()));
}

void SingerProcessor::ResetPreview() {
    trackHost.ResetPreview();
}

void SingerProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
    const juce::ScopedLock scopedLock(processorLock);
    LoadStateInformation(false);
    trackHost.PrepareBlocks(sampleRate, maximumExpectedSamplesPerBlock);
    // The blocks are prepared even without a singer or a playable rate. Beyond this point the
    // order matters: the track and the status get the new rate before the track's voice is put to
    // use.
    if (singer == nullptr || !TrackHost::IsPlayableRate(sampleRate)) return;
    TrackHost::SetTrackRate(*singer, sampleRate);
    status.SetSampleRate(sampleRate);
    trackHost.UseTrackVoice(*singer);
}

void SingerProcessor::releaseResources() {
    trackHost.ReleaseBlocks();
}

bool SingerProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void SingerProcessor::ClearPreparingNotice() {
    trackHost.GetPlayer().ClearPreparingNotice(*this);
}

// A bypassed (muted) track keeps the play position for its editor but does not play:
// it neither follows the transport into playing nor sends its curves to its engine
// for a start. Heard again while the transport runs, it starts as at a play.
void SingerProcessor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
    lastRenderedSampleCount = -1;
    lastRenderedSampleCountAfterWrap = -1;
    ClearPreparingNotice();
    buffer.clear();
    BlockStretches stretches(getPlayHead(), buffer.getNumSamples());
    for (BlockStretches::Stretch stretch; stretches.Next(stretch);) UpdatePositionFromPlayHead(false, stretch.position);
}

// A block in which the host's loop wraps is played in stretches, each from its own
// position, as if each were a block of its own.
void SingerProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) {
    // -1 means that no song audio was rendered, which is different from 0 samples delivered. Both
    // counts are reset first, so that an early return does not leave the numbers of the block
    // before.
    lastRenderedSampleCount = -1;
    lastRenderedSampleCountAfterWrap = -1;
    // The parameter's value runs from 0 to 1, with 0.5 as the border between off and on. The cast
    // to the base class is needed because AudioParameterBool makes its own getValue private.
    if (bypass != nullptr && static_cast<juce::AudioProcessorParameter*>(bypass.get())->getValue() >= 0.5f) {
        processBlockBypassed(buffer, midi);
        return;
    }
    const juce::ScopedNoDenormals noDenormals;
    if (singer == nullptr) {
        buffer.clear();
        return;
    }
    if (getSampleRate() <= 0.0) return;
    int afterWrap = -1;
    bool afterWrapEnded = false;
    BlockStretches stretches(getPlayHead(), buffer.getNumSamples());
    for (BlockStretches::Stretch stretch; stretches.Next(stretch);) {
        // The part has to refer to the block's own samples, since what is rendered into it is not
        // copied back.
        juce::AudioBuffer<float> part = BlockStretches::Part(buffer, stretch);
        const int rendered = RenderStretch(part, stretch.position);
        if (!stretch.afterWrap) {
            lastRenderedSampleCount = rendered;
        } else if (!afterWrapEnded) {
            // Counts the unbroken run of samples from the wrap on. In a block of 512 that wraps at
            // 200, the first count can reach 200 and this one 312. If a short loop wraps twice and
            // the first stretch delivers 60 of 100 samples, the total stays 60 and the second
            // stretch is not added. A stretch that rendered nothing returns -1, which also ends
            // the run.
            if (rendered >= 0) afterWrap = std::max(afterWrap, 0) + rendered;
            afterWrapEnded = rendered < stretch.length;
        }
    }
    lastRenderedSampleCountAfterWrap = afterWrap;
}

int SingerProcessor::RenderStretch(juce::AudioBuffer<float>& part,
                                   const juce::Optional<juce::AudioPlayHead::PositionInfo>& info) {
    // The position is updated before the status is read, so the record below belongs to this
    // stretch. Preview and song then work from that same record, even if the status changes
    // meanwhile.
    UpdatePositionFromPlayHead(true, info);
    part.clear();
    const int numSamples = part.getNumSamples();

    const PluginStatus::Record record = status.Get();
    // A preview takes the place of the song for this stretch. It fills the part itself and counts
    // as no song audio.
    if (trackHost.PlayPreviewWhileStopped(record, part, *this)) return -1;
    const SongTrackPlayer::Block block = trackHost.PlaySong(*singer, status, record, part, getTotalNumOutputChannels(),
                                                            getSampleRate(), !isNonRealtime(), *this);
    return block.outcome == SongTrackPlayer::Outcome::kRendered ? block.delivered : -1;
}

void SingerProcessor::UpdatePositionFromPlayHead(bool followPlaying,
                                                 const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) {
    if (singer == nullptr || !position.hasValue()) return;
    juce::Optional<juce::AudioPlayHead::PositionInfo> info = position;
    // Clearing the flag in the copy keeps a bypassed track from entering the playing state, while
    // its position still moves on.
    if (!followPlaying) info->setIsPlaying(false);
    const PluginStatus::Record current = status.Get();
    // An unchanged position sends no commands, so a stopped host does not flood the editor.
    if (*info == current.position) return;
    const std::int64_t state = current.playState;
    const bool playing = info->getIsPlaying();
    const double seconds = info->getTimeInSeconds().orFallback(0.0);
    // While the transport stands and the score has edits, a report is ignored if the editor itself
    // is playing, or if the time is the same and the track was not playing or recording. Say the
    // host is stopped at 2.0 seconds and only the tempo differs: the status stays as it is. If the
    // time moves to 3.0, the report is stored and sent on.
    if (!playing && singer->IsScoreEdited() &&
        (state == PluginStatus::kPlayingFromEditor ||
         (seconds == lastPlayHeadSeconds &&
          (state == PluginStatus::kPlaying || state == PluginStatus::kRecording) == playing))) {
        lastPlayHeadSeconds = seconds;
        return;
    }
    lastPlayHeadSeconds = seconds;
    bool stateChanged = false;
    status.SetPositionInfo(*info, stateChanged);
    if (stateChanged) {
        // The state command goes out before the position command. At a start the synthesis
        // position is reset before the curves are sent, and if sending fails the editor is told
        // so, but the position is still reported.
        SendCommand(ProcessorCommandIDs::PlayStateChanged);
        if (playing) {
            singer->ResetSynthPosition();
            if (!singer->SendFrameParametersForPlayback()) SendCommand(ProcessorCommandIDs::SynthesisFailed);
        }
    }
    SendCommand(ProcessorCommandIDs::PositionChanged);
}

bool SingerProcessor::ExportLabFile(const juce::String& audioPath) {
    // Without a singer nothing is written and the result is false.
    return singer != nullptr && singer->ExportLabFileBeside(audioPath);
}

}  // namespace cantelo
