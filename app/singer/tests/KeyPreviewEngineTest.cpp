#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/common/LanguageConstants.h"
#include "app/common/KeyPreviewVelocity.h"
#include "app/singer/PianoKeysAudioSource.h"
#include "app/singer/PreviewVoices.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

using namespace SongTrackTesting;

// The key preview on the engine's own singer with the tiny voice, which sings its vowels
// at the notes' pitch.

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 480;
constexpr int kWaitMs = 20000;

// The fundamental of a voiced stretch by autocorrelation: the first lag from 1 ms on
// whose normalised correlation comes within 10 % of the best, refined by a parabola.
double TrackPitch(const std::vector<float>& samples, size_t first, size_t count) {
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

double NoteHertz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

double Cents(double hertz, double reference) {
    return 1200.0 * std::log2(hertz / reference);
}

double Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double energy = 0.0;
    for (size_t i = from; i < to; ++i) energy += static_cast<double>(samples[i]) * samples[i];
    return to > from ? std::sqrt(energy / static_cast<double>(to - from)) : 0.0;
}

float Peak(const std::vector<float>& samples, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// The song track with the tiny voice, and its key preview.
class EnginePreview {
public:
    EnginePreview() : track(1, nullptr, nullptr, nullptr, nullptr) {
        juce::MessageManager::getInstance();
        loaded = track.LoadVoice(TinyVoice());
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

    // The whole sung note after a press: blocks until the length is known and sung. The
    // block that starts the note comes back silent unless its renderer was already done,
    // so a silent first block is left out.
    std::vector<float> SingNote(int midiNote, float velocity) {
        keys.noteOn(2, midiNote, velocity);
        std::vector<float> sung = Render(1);
        if (Peak(sung, 0, sung.size()) == 0.0f) sung.clear();
        while (voice->GetLengthSamples() < 0 || static_cast<int>(sung.size()) < voice->GetLengthSamples() + kBlock) {
            const std::vector<float> more = Render(1);
            sung.insert(sung.end(), more.begin(), more.end());
            if (sung.size() > 10 * kRate) break;
        }
        return sung;
    }

    Singer track;
    bool loaded = false;
    juce::MidiKeyboardState keys;
    PianoKeysAudioSource source{keys};
    SingerVoice* voice = nullptr;
};

}  // namespace

TEST(KeyPreviewOnTheEngine, EachKeyIsSungAtItsPitchAndASaneLevel) {
    EnginePreview preview;
    ASSERT_TRUE(preview.loaded);
    ASSERT_NE(preview.voice, nullptr);
    const struct {
        const char* key;
        int note;
        float velocity;
    } cases[] = {{"C3, a piano-key press", 48, 1.0f},
                 {"A4, a piano-key press", 69, 1.0f},
                 {"B3 in C-flat major", 59, KeyPreviewVelocity(-7, false)},
                 {"E5 in E minor", 76, KeyPreviewVelocity(1, true)}};
    for (const auto& c : cases) {
        const std::vector<float> sung = preview.SingNote(c.note, c.velocity);
        const int length = preview.voice->GetLengthSamples();
        ASSERT_GT(length, static_cast<int>(kRate / 2)) << c.key;
        EXPECT_TRUE(preview.voice->IsActive()) << c.key;  // sung to its end, still held

        // The middle of the note, past its consonant and the pitch's way in.
        const auto first = static_cast<size_t>(0.4 * length);
        const auto count = static_cast<size_t>(0.25 * length);
        const double found = TrackPitch(sung, first, count);
        EXPECT_NEAR(Cents(found, NoteHertz(c.note)), 0.0, 10.0)
            << c.key << ": " << found << " Hz for " << NoteHertz(c.note);
        const double level = Rms(sung, first, first + count);
        EXPECT_GT(level, 0.01) << c.key;
        EXPECT_LT(Peak(sung, 0, sung.size()), 1.0f) << c.key;
        // Sung once: silent after its end while the key is held.
        EXPECT_EQ(Peak(sung, static_cast<size_t>(length), sung.size()), 0.0f) << c.key;

        preview.keys.noteOff(2, c.note, 0.0f);
        preview.Render(1);
        EXPECT_FALSE(preview.voice->IsActive()) << c.key;  // the release found nothing left to sing
    }
}

TEST(KeyPreviewOnTheEngine, AReleaseFadesTheNoteToSilenceWithin20Ms) {
    EnginePreview preview;
    ASSERT_TRUE(preview.loaded);
    preview.keys.noteOn(2, 69, 1.0f);
    const std::vector<float> held = preview.Render(40);  // 0.4 s: into the vowel
    const float heldPeak = Peak(held, held.size() - kBlock, held.size());
    ASSERT_GT(heldPeak, 0.01f);
    preview.keys.noteOff(2, 69, 0.0f);
    const std::vector<float> released = preview.Render(4);
    // Linear over 960 samples: the second half of the fade is below half the level.
    EXPECT_LT(Peak(released, 480, 960), heldPeak * 0.6f);
    EXPECT_EQ(Peak(released, 960, released.size()), 0.0f);
    EXPECT_FALSE(preview.voice->IsActive());
}

TEST(KeyPreviewOnTheEngine, ANewKeyTakesOverTheNoteBeingSung) {
    EnginePreview preview;
    ASSERT_TRUE(preview.loaded);
    preview.keys.noteOn(2, 69, 1.0f);
    preview.Render(2, false);
    preview.keys.noteOff(2, 69, 0.0f);
    const std::vector<float> sung = preview.SingNote(60, 1.0f);
    const int length = preview.voice->GetLengthSamples();
    ASSERT_GT(length, static_cast<int>(kRate / 2));
    const double found = TrackPitch(sung, static_cast<size_t>(0.4 * length), static_cast<size_t>(0.25 * length));
    EXPECT_NEAR(Cents(found, NoteHertz(60)), 0.0, 10.0) << found;
}

TEST(KeyPreviewOnTheEngine, TheSineVoiceSoundsBesideTheSungOne) {
    EnginePreview preview;
    ASSERT_TRUE(preview.loaded);
    preview.keys.noteOn(1, 57, 1.0f);
    const std::vector<float> held = preview.Render(50, false);
    EXPECT_NEAR(Cents(TrackPitch(held, 0, held.size()), NoteHertz(57)), 0.0, 2.0);
    EXPECT_NEAR(Peak(held, 0, held.size()), SineWaveVoice::kLevel, 1e-3);
    EXPECT_FALSE(preview.voice->IsActive());  // channel 1 is the sine's alone
}
