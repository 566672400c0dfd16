#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

#include "app/songtrack/ISingerEngine.h"
#include "app/songtrack/SharedEngineObjects.h"
#include "app/trackplayer/KeyPreviewRenderer.h"

namespace cantelo {

// The sounds and voices of the key preview: a sine tone on MIDI channel 1 and the
// track's voice singing the note on channel 2.
class SineWaveSound : public juce::SynthesiserSound {
public:
    bool appliesToNote(int) override { return true; }
    bool appliesToChannel(int channel) override { return channel == 1; }
};

class SingerSound : public juce::SynthesiserSound {
public:
    bool appliesToNote(int) override { return true; }
    bool appliesToChannel(int channel) override { return channel == 2; }
};

// A key press (velocity 1) holds the tone until release; any other velocity is a
// short note-editing blip that fades from its start.
class SineWaveVoice : public juce::SynthesiserVoice {
public:
    static constexpr double kLevel = 0.15;
    static constexpr double kHeldTailFactor = 0.99;
    static constexpr double kBlipTailFactor = 0.9999;

    bool canPlaySound(juce::SynthesiserSound* sound) override;
    void startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound*, int) override;
    void stopNote(float velocity, bool allowTailOff) override;
    void pitchWheelMoved(int) override {}
    void controllerMoved(int, int) override {}
    void renderNextBlock(juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;

private:
    double currentAngle = 0.0;
    double angleDelta = 0.0;
    double tailOff = 0.0;
    double tailFactor = kHeldTailFactor;
};

// Sings a pressed note once with the track's voice: a two-beat note with the
// initial lyric (or the note's solfège name in the key its velocity carries). The
// renderer's thread analyses and sings it; the audio thread plays what is ready, and a
// release fades it out over 20 ms.
class SingerVoice : public juce::SynthesiserVoice {
public:
    // A null engine sings with the engine's own singer.
    SingerVoice(SharedVoice::Ptr voice, SharedAnalyzer::Ptr analyzer, int languageId,
                std::unique_ptr<ISingerEngine> engine = nullptr);

    void setCurrentPlaybackSampleRate(double newRate) override;
    bool canPlaySound(juce::SynthesiserSound* sound) override;
    void startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound*, int) override;
    void stopNote(float velocity, bool allowTailOff) override;
    void pitchWheelMoved(int) override {}
    void controllerMoved(int, int) override {}
    void renderNextBlock(juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;

    // Ends the renderer's thread ahead of the voice's removal, which happens under the
    // synthesiser's lock.
    void StopRendering() { renderer.StopRendering(); }

    bool IsActive() const { return active.load(); }
    // On the rendering thread: whether the next count samples of the note are ready, or
    // the note has no more to come.
    bool HasSamplesFor(int count) const;
    // The length of the last note, in samples (-1 before any).
    int GetLengthSamples() const { return renderer.GetLengthSamples(); }
    // The lyric the last note sang.
    juce::String GetLastLyric() const { return renderer.GetLastLyric(); }

private:
    void EndNote();

    KeyPreviewRenderer renderer;
    uint32_t ticket = 0;
    int renderedSamples = 0;
    std::atomic<bool> active{false};
    bool releasing = false;
    float releaseGain = 1.0f;
    float releaseStep = 0.0f;
};

}  // namespace cantelo
