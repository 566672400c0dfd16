#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/common/LanguageConstants.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/trackplayer/PianoKeysAudioSource.h"
#include "app/trackplayer/PreviewVoices.h"

namespace cantelo {

// The key preview sung by the engine's own singer with the tiny voice, rendered as the
// audio thread renders it, and the measures its tests take of the sound. For test
// programs built with the tiny voice (see InstalledTinyVoice.h).
namespace KeyPreviewTesting {

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr int kWaitMs = 20000;

// The fundamental of a voiced stretch by autocorrelation: the first lag from 1 ms on
// whose normalised correlation comes within 10 % of the best, refined by a parabola.
inline double TrackPitch(const std::vector<float>& samples, size_t first, size_t count) {
    const size_t shortest = static_cast<size_t>(kRate / 1000.0);
    const size_t longest = static_cast<size_t>(kRate / 60.0);
    if (count <= 2 * longest || first + count > samples.size()) return 0.0;
    const float* data = samples.data() + first;
    const size_t window = count - longest;
    auto correlation = [&](size_t lag) {
        double product = 0.0, energy = 0.0, lagged = 0.0;
        for (size_t i = 0; i < window; ++i) {
            product += static_cast<double>(data[i]) * data[i + lag];
            energy += static_cast<double>(data[i]) * data[i];
            lagged += static_cast<double>(data[i + lag]) * data[i + lag];
        }
        return energy > 0.0 && lagged > 0.0 ? product / std::sqrt(energy * lagged) : 0.0;
    };
    std::vector<double> values(longest + 2, 0.0);
    double best = 0.0;
    for (size_t lag = shortest; lag <= longest + 1; ++lag) {
        values[lag] = correlation(lag);
        if (lag <= longest) best = std::max(best, values[lag]);
    }
    for (size_t lag = shortest + 1; lag <= longest; ++lag) {
        const bool peak = values[lag] >= values[lag - 1] && values[lag] >= values[lag + 1];
        if (!peak || values[lag] < 0.9 * best) continue;
        const double left = values[lag - 1], centre = values[lag], right = values[lag + 1];
        const double curvature = left - 2.0 * centre + right;
        const double shift = curvature < 0.0 ? 0.5 * (left - right) / curvature : 0.0;
        return kRate / (static_cast<double>(lag) + shift);
    }
    return 0.0;
}

inline double NoteHertz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

inline double Cents(double hertz, double reference) {
    return 1200.0 * std::log2(hertz / reference);
}

inline double Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double energy = 0.0;
    for (size_t i = from; i < to; ++i) energy += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(energy / static_cast<double>(to - from)) : 0.0;
}

inline float Peak(const std::vector<float>& samples, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// A song track with the tiny voice, and the key preview of a keyboard state sung by it.
class EngineKeyPreview {
public:
    explicit EngineKeyPreview(juce::MidiKeyboardState& keyboard)
        : keys(keyboard), track(1, nullptr, nullptr, nullptr, nullptr), source(keyboard) {
        juce::MessageManager::getInstance();
        loaded = track.LoadVoice(SongTrackTesting::TinyVoice());
        source.SetSingerVoice(track.GetSharedVoice(), track.GetSharedAnalyzer(), SingerConstants::ja_JP);
        source.prepareToPlay(kBlock, kRate);
        voice = dynamic_cast<SingerVoice*>(source.GetSynthesiser().getVoice(1));
    }

    // Blocks as the audio thread renders them. Waiting, the test stands for a renderer
    // that keeps ahead of playback, so that the blocks join up as the note was sung.
    std::vector<float> Render(int blocks, bool waitForTheNote = true) {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int b = 0; b < blocks; ++b) {
            if (waitForTheNote) WaitForSamples();
            source.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        return out;
    }

    void WaitForSamples() {
        const auto deadline = juce::Time::getMillisecondCounter() + kWaitMs;
        while (voice->IsActive() && !voice->HasSamplesFor(kBlock) && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep(1);
    }

    // The whole sung note of a key just pressed: blocks until the length is known and
    // sung. The block that starts the note comes back silent unless its renderer was
    // already done, so a silent first block is left out.
    std::vector<float> RenderNote() {
        std::vector<float> sung = Render(1);
        if (Peak(sung, 0, sung.size()) == 0.0f) sung.clear();
        while (voice->GetLengthSamples() < 0 || static_cast<int>(sung.size()) < voice->GetLengthSamples() + kBlock) {
            const std::vector<float> more = Render(1);
            sung.insert(sung.end(), more.begin(), more.end());
            if (sung.size() > 10 * kRate) break;
        }
        return sung;
    }

    std::vector<float> SingNote(int midiNote, float velocity) {
        keys.noteOn(2, midiNote, velocity);
        return RenderNote();
    }

    juce::MidiKeyboardState& keys;
    Singer track;
    bool loaded = false;
    PianoKeysAudioSource source;
    SingerVoice* voice = nullptr;
};

}  // namespace KeyPreviewTesting

}  // namespace cantelo
