/*
 * Builds a running host for tests that process audio blocks by hand. Construction writes a quiet
 * stereo tone to a temporary file, adds it once per requested track and starts looped playback
 * with the metronome on. After that, each call of Block renders the next stretch into one shared
 * buffer, and Peak reads that same buffer, so Peak describes the latest block.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>

#include "app/hostaudio/AudioController.h"
#include "app/voicelibrary/VoiceCatalogue.h"

namespace cantelo {

// The host with a number of audio tracks, each playing one event of a ten-second
// stereo file, and the metronome, looping over a whole number of blocks from 1 s:
// the host's mixing path without song synthesis.
class AudioTracksRig {
public:
    static constexpr double kRigRate = 48000.0;
    static constexpr int kRigBlock = 512;

    explicit AudioTracksRig(int tracks) {
        juce::MessageManager::getInstance();
        file = juce::File::createTempFile(".wav");
        WriteTenSeconds(file);
        controller.PrepareToPlay(kRigBlock, kRigRate);
        for (int i = 0; i < tracks; ++i) controller.AddTrack(ITrackControl::AudioTrack, -1, file.getFullPathName());
        controller.SetMetronome(true, false);
        // 800 blocks of 512 samples are 409600 samples, about 8.53 s, so the loop ends near 9.53
        // s, before the ten-second file runs out.
        const double loopLength = 800.0 * kRigBlock / kRigRate;
        controller.SetLoopRange({1.0, 1.0 + loopLength});
        controller.TransportLoop(true, false);
        controller.SetPlayPosition(1.0);
        controller.TransportPlay(true, false);
        // Lets messages posted during the setup be delivered before the first block.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }
    ~AudioTracksRig() {
        controller.TransportPlay(false, false);
        file.deleteFile();
    }

    void Block() {
        // Cleared first so that Peak cannot report samples left from the block before.
        buffer.clear();
        controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, kRigBlock));
    }
    float Peak() const { return buffer.getMagnitude(0, kRigBlock); }
    AudioController& Controller() { return controller; }

private:
    static void WriteTenSeconds(const juce::File& target) {
        juce::WavAudioFormat wav;
        const int length = static_cast<int>(kRigRate * 10);
        juce::AudioBuffer<float> samples(2, length);
        for (int i = 0; i < length; ++i) {
            const float value =
                0.1f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * i / kRigRate));
            samples.setSample(0, i, value);
            samples.setSample(1, i, -value);
        }
        // The writer owns the stream, and its destruction on return completes the file before the
        // controller opens it.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(target), kRigRate, 2, 16, {}, 0));
        if (writer != nullptr) writer->writeFromAudioSampleBuffer(samples, 0, length);
    }

    juce::File file;
    std::unique_ptr<SentryWrapper> reporter;
    VoiceCatalogue catalogue;
    juce::Component owner;
    // Declared after the three objects it is given, so it is built after them and destroyed before
    // them.
    AudioController controller{reporter, catalogue, owner};
    juce::AudioBuffer<float> buffer{2, kRigBlock};
};

}  // namespace cantelo
