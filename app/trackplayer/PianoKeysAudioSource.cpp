/*
 * Plays the keyboard state's notes through a synthesiser, mixing its voices into each audio block.
 * Every change of voices clears the old set and starts again from the sine voice, so the sung
 * voice is an addition to it and not a replacement.
 */
#include "app/trackplayer/PianoKeysAudioSource.h"

#include "app/trackplayer/PreviewVoices.h"

namespace cantelo {

PianoKeysAudioSource::PianoKeysAudioSource(juce::MidiKeyboardState& state) : keyboardState(state) {
    AddSineVoice();
}

void PianoKeysAudioSource::AddSineVoice() {
    // The synthesiser takes ownership of the voices it is given.
    synthesiser.addVoice(new SineWaveVoice());
    synthesiser.addSound(new SineWaveSound());
}

void PianoKeysAudioSource::ClearVoices() {
    // A sung voice's thread may be in the middle of a note: end it before the lock that
    // the audio thread waits on is taken to remove the voice.
    for (int i = 0; i < synthesiser.getNumVoices(); ++i)
        if (auto* singerVoice = dynamic_cast<SingerVoice*>(synthesiser.getVoice(i))) singerVoice->StopRendering();
    synthesiser.clearVoices();
    synthesiser.clearSounds();
}

void PianoKeysAudioSource::UseSineVoiceOnly() {
    ClearVoices();
    AddSineVoice();
}

void PianoKeysAudioSource::SetSingerVoice(SharedVoice::Ptr voice, SharedAnalyzer::Ptr analyzer, int languageId,
                                          std::unique_ptr<ISingerEngine> engine) {
    ClearVoices();
    AddSineVoice();
    synthesiser.addVoice(new SingerVoice(std::move(voice), std::move(analyzer), languageId, std::move(engine)));
    synthesiser.addSound(new SingerSound());
}

void PianoKeysAudioSource::prepareToPlay(int, double sampleRate) {
    // The synthesiser passes the rate to its present voices and to those added later, so voices
    // may be set before or after this call.
    synthesiser.setCurrentPlaybackSampleRate(sampleRate);
}

void PianoKeysAudioSource::releaseResources() {
    // Leaves no voices at all, so they must be added again before keys can sound.
    ClearVoices();
}

void PianoKeysAudioSource::getNextAudioBlock(const juce::AudioSourceChannelInfo& block) {
    // Voices add to the buffer, so it has to start out silent.
    block.clearActiveBufferRegion();
    juce::MidiBuffer events;
    // The final true merges keys pressed on screen into the events.
    keyboardState.processNextMidiBuffer(events, block.startSample, block.numSamples, true);
    synthesiser.renderNextBlock(*block.buffer, events, block.startSample, block.numSamples);
}

}  // namespace cantelo
