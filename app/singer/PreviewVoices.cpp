/*
 * Sounds single preview notes through JUCE synthesiser voices, either as a plain sine or sung by
 * the engine. The sine voice computes its samples directly and uses a zero angle step as its idle
 * mark. The singing voice builds and analyses a one-note score in startNote, which fixes the
 * length in samples, and renderNextBlock then pulls that stretch from the engine block by block.
 * The active flag, the rendered position and the length decide whether a block yields sound, so
 * they are reset before each new note and on a sample rate change.
 */
#include "app/singer/PreviewVoices.h"

#include <algorithm>
#include <cmath>

#include "app/common/Config.h"
#include "app/common/LanguageConstants.h"
#include "app/common/SolfegeSyllables.h"
#include "app/singer/KeyPreviewVelocity.h"
#include "app/songtrack/NWSingerEngine.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWScore.h"

namespace {

constexpr double kTailEnd = 0.005;
constexpr double kConcertA = 440.0;
constexpr int kConcertANote = 69;
constexpr int kSemitonesPerOctave = 12;

constexpr double kPreviewTempo = 150.0;
constexpr uint64_t kPreviewBeats = 2;
constexpr uint64_t kPreviewBeatType = 4;
constexpr uint64_t kPreviewNoteTicks = 1920;  // two quarter notes
constexpr uint64_t kSyllabicSingle = 3;
constexpr double kPreviewTune = 0.25;
constexpr uint64_t kDurationParameters = 1;
constexpr double kOpenBound = -1e10;
// The end of the sung note among the timing values: the closing rest's five follow it.
constexpr size_t kValuesAfterNoteEnd = 6;
constexpr double kReleaseSeconds = 0.02;
constexpr double kSampleScale = 32768.0;
// A key's tonic lies 7 semitones up per sharp, so taking it away equals adding 5 modulo 12.
constexpr int kSemitonesPerSharp = 5;
constexpr int kMinorTonicOffset = 3;

}  // namespace

bool SineWaveVoice::canPlaySound(juce::SynthesiserSound* sound) {
    return dynamic_cast<SineWaveSound*>(sound) != nullptr;
}

// Velocity 1 holds the note at full level until stopNote. Other velocities start the decay at
// once, giving a short blip that needs no note-off. Pitch is equal-tempered from A: note 81 gives
// 440 * 2^(12/12) = 880 Hz.
void SineWaveVoice::startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound*, int) {
    currentAngle = 0.0;
    tailOff = 0.0;
    tailFactor = kHeldTailFactor;
    const double hertz = kConcertA * std::pow(2.0, (midiNoteNumber - kConcertANote) / 12.0);
    angleDelta = juce::MathConstants<double>::twoPi * hertz / getSampleRate();
    if (velocity != 1.0f) {
        tailOff = 1.0;
        tailFactor = kBlipTailFactor;
    }
}

void SineWaveVoice::stopNote(float, bool allowTailOff) {
    if (allowTailOff) {
        // A tail already running keeps its level; setting it back to 1 would make a fading note
        // jump to full volume.
        if (tailOff == 0.0) tailOff = 1.0;
        return;
    }
    clearCurrentNote();
    angleDelta = 0.0;
}

// Samples are added to the buffer, so voices sounding together mix. Once the tail has shrunk to
// kTailEnd, the note is cleared and the rest of the block is left untouched.
void SineWaveVoice::renderNextBlock(juce::AudioBuffer<float>& buffer, int startSample, int numSamples) {
    if (angleDelta == 0.0) return;
    for (int i = 0; i < numSamples; ++i) {
        double value = std::sin(currentAngle) * kLevel;
        if (tailOff > 0.0) value *= tailOff;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.addSample(channel, startSample + i, static_cast<float>(value));
        currentAngle += angleDelta;
        if (tailOff > 0.0) {
            tailOff *= tailFactor;
            if (tailOff <= kTailEnd) {
                clearCurrentNote();
                angleDelta = 0.0;
                return;
            }
        }
    }
}

// Without an engine passed in, the voice makes its own NWSingerEngine. A null voice leaves the
// engine uninitialised, and PrepareNote then refuses each note.
SingerVoice::SingerVoice(SharedVoice::Ptr voiceToUse, SharedAnalyzer::Ptr analyzerToUse, int language,
                         std::unique_ptr<ISingerEngine> engine)
    : voice(std::move(voiceToUse)),
      analyzer(std::move(analyzerToUse)),
      singer(engine != nullptr ? std::move(engine) : std::make_unique<NWSingerEngine>()),
      languageId(language) {
    if (voice != nullptr) singer->Initialize(voice->voice);
}

SingerVoice::~SingerVoice() {
    // The engine was initialised with the voice's data, so it is finalised and destroyed before
    // this object gives up its references to the analyser and the voice.
    singer->Finalize();
    singer.reset();
    analyzer = nullptr;
    voice = nullptr;
}

void SingerVoice::setCurrentPlaybackSampleRate(double newRate) {
    active = false;
    renderedSamples = 0;
    // A length of -1 is below the position 0, so nothing renders until a note is prepared at the
    // new rate; the old length was counted in samples of the old rate.
    lengthSamples = -1;
    if (newRate > 0.0) singer->SetSamplingFrequency(static_cast<uint64_t>(newRate));
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate(newRate);
}

bool SingerVoice::canPlaySound(juce::SynthesiserSound* sound) {
    return dynamic_cast<SingerSound*>(sound) != nullptr;
}

void SingerVoice::startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound*, int) {
    renderedSamples = 0;
    lengthSamples = 0;
    active = false;
    releasing = false;
    releaseGain = 1.0f;
    if (!PrepareNote(midiNoteNumber, velocity)) return;
    // Set last, so that a render call finds the voice active only after the score and length are
    // in place. A failed preparation leaves the voice silent.
    active = true;
}

// Has the engine ready to sing one note and sets lengthSamples from its timing. The velocity
// carries the key rather than loudness. False, also for an exception, when a step fails.
bool SingerVoice::PrepareNote(int midiNoteNumber, float velocity) {
    if (voice == nullptr || analyzer == nullptr) return false;
    int fifths = 0;
    bool minor = false;
    DecodeKeyPreviewVelocity(velocity, fifths, minor);
    juce::String lyric = Config::GetInstance().GetInitialLyric();
    if (lyric.isEmpty()) {
        const int shift = kSemitonesPerSharp * fifths + (minor ? kMinorTonicOffset : 0);
        // Gives the semitones above the tonic. In G major (one sharp) note 67 gives (67 + 5) % 12
        // = 0, the tonic; in E minor note 64 gives (64 + 5 + 3) % 12 = 0. The second modulo keeps
        // the result in 0-11 when many flats make the sum negative.
        const int degree = ((midiNoteNumber + shift) % kSemitonesPerOctave + kSemitonesPerOctave) % kSemitonesPerOctave;
        lyric = SingerConstants::GetDoReMiSyllable(static_cast<unsigned>(degree), !minor,
                                                   static_cast<SingerConstants::VoiceLanguageID>(languageId));
    }
    lastLyric = lyric;
    const int noteLanguage =
        SingerConstants::NoteLanguageFromLanguageID(static_cast<SingerConstants::VoiceLanguageID>(languageId), 0);
    try {
        nwsinger2::NWScore score;
        score.AddTempoMark(kPreviewTempo);
        score.AddBeatMark(kPreviewBeats, kPreviewBeatType);
        // The score takes the note an octave below the key pressed: 69 becomes 57, and keys below
        // 12 are held at 0. Two quarter notes at tempo 150 last 0.8 seconds.
        score.AddNote(kPreviewNoteTicks, lyric.toStdString(),
                      static_cast<uint64_t>(std::max(midiNoteNumber - kSemitonesPerOctave, 0)), false, false, 0, 0,
                      kSyllabicSingle, false, static_cast<uint64_t>(noteLanguage));
        score.AddRest(kPreviewNoteTicks);
        nwsinger2::NWAnalyzedScore analysed;
        {
            // The analyser is shared with the tracks, which analyse on the message thread.
            const juce::ScopedLock analyserLock(analyzer->lock);
            if (analyzer->analyzer.Analyze(score, analysed) != 0) return false;
        }
        if (singer->SetAnalyzedScore(analysed) != 0) return false;
        singer->SetGlobalParameter(ISingerEngine::Tune, kPreviewTune);
        std::vector<double> timings;
        singer->GetParameter(kDurationParameters, timings, kOpenBound, kOpenBound, false);
        // With too few timing values to hold the note's end, the length is 0 and nothing sounds.
        // Otherwise an end at 0.8 seconds and 48000 Hz gives 38400 samples, which leaves out the
        // closing rest.
        lengthSamples = timings.size() > kValuesAfterNoteEnd
                            ? static_cast<int>(getSampleRate() * timings[timings.size() - kValuesAfterNoteEnd])
                            : 0;
        return true;
    } catch (...) {
        return false;
    }
}

// The note fades over 0.02 seconds whether or not a tail is allowed, to avoid a click. At 48000 Hz
// the gain falls by 1/960 per sample; renderNextBlock applies it and frees the voice at zero.
void SingerVoice::stopNote(float, bool) {
    releasing = true;
    releaseGain = 1.0f;
    releaseStep = static_cast<float>(1.0 / (getSampleRate() * kReleaseSeconds));
}

void SingerVoice::renderNextBlock(juce::AudioBuffer<float>& buffer, int startSample, int numSamples) {
    if (!active.load() || renderedSamples >= lengthSamples) return;
    const double rate = getSampleRate();
    SynthesisRequest request;
    request.beginSeconds = renderedSamples / rate;
    // The request stops at the note's end: with 38000 of 38400 samples rendered, a block of 512
    // asks for the last 400.
    request.endSeconds = std::min(renderedSamples + numSamples, lengthSamples) / rate;
    request.buffer = &samples;
    request.nonBlocking = true;
    samples.clear();
    // A failure stops later blocks, but samples already delivered are still mixed in below.
    if (singer->Synthesize(request, false) != 0) active = false;
    const int count = std::min(static_cast<int>(samples.size()), numSamples);
    for (int i = 0; i < count; ++i) {
        // Engine samples are on a 16-bit scale, so 16384 becomes 0.5.
        float value = static_cast<float>(samples[static_cast<size_t>(i)] / kSampleScale);
        if (releasing) {
            value *= releaseGain;
            releaseGain -= releaseStep;
            // Rounding leaves a trace of gain after the last whole step.
            if (releaseGain < releaseStep / 2) releaseGain = 0.0f;
        }
        value = std::clamp(value, -1.0f, 1.0f);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.addSample(channel, startSample + i, value);
    }
    // The position and flags are reset along with the note, so the freed voice stays silent until
    // startNote prepares another.
    if (releasing && releaseGain <= 0.0f) {
        clearCurrentNote();
        renderedSamples = 0;
        active = false;
        releasing = false;
        releaseGain = 1.0f;
        return;
    }
    // Advances by what the engine delivered, not by the block size, so after a short answer to the
    // non-blocking request the next block continues where the sound stopped.
    renderedSamples += static_cast<int>(samples.size());
}
