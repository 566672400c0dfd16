/*
 * Plays the piano-key preview without a device: key events go into a MidiKeyboardState, a
 * PianoKeysAudioSource is asked for blocks, and the samples are judged by peak level and zero
 * crossings. Notes on channel 1 test the sine voice, those on channel 2 the sung voice, which sits
 * at index 1 of the synthesiser. The sung tests hand over the voice first, then prepare the
 * source, then fetch the voice pointer. A renderer makes the sung samples apart from the block
 * callback, so a test chooses whether to wait for them or to show that the callback does not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/common/KeyPreviewVelocity.h"
#include "app/common/SolfegeSyllables.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/trackplayer/PianoKeysAudioSource.h"
#include "app/trackplayer/PreviewVoices.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr double kRate = 48000.0;
// 480 samples at 48000 Hz are 10 ms, so Render(100) gives one second and sample 24000 is where
// block 50 starts.
constexpr int kBlock = 480;

struct Preview {
    // Prepared here so that a test can render at once; tests that change the voices prepare again.
    Preview() { source.prepareToPlay(kBlock, kRate); }

    // Renders the given number of blocks and returns them one after the other; with a
    // sung voice, each block once the voice's renderer has it ready.
    std::vector<float> Render(int blocks, SingerVoice* sung = nullptr) {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int b = 0; b < blocks; ++b) {
            // The limit of 10 seconds a block lets a renderer that never delivers fail the
            // expectations instead of hanging the run.
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;
            // Waits only while the note is active: a note that has ended may never have another
            // full block ready.
            while (sung != nullptr && sung->IsActive() && !sung->HasSamplesFor(kBlock) &&
                   juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep(1);
            buffer.setSample(0, 0, 123.0f);  // the source clears what it renders into
            source.getNextAudioBlock(juce::AudioSourceChannelInfo(buffer));
            for (int i = 0; i < kBlock; ++i) {
                // The mark is on channel 0 alone, so a source that left it there or mixed onto it
                // would make the channels differ.
                EXPECT_EQ(buffer.getSample(0, i), buffer.getSample(1, i));
                out.push_back(buffer.getSample(0, i));
            }
        }
        return out;
    }

    // Declared before the source, which is built on it and so must be destroyed first.
    juce::MidiKeyboardState keys;
    PianoKeysAudioSource source{keys};
};

// A range beyond the end is clamped, and an empty one gives 0, so a check for silence must use a
// range inside what was rendered.
float Peak(const std::vector<float>& samples, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

// A sine changes sign twice a cycle: 440 Hz over one second gives about 880 changes, halved and
// divided by 1 s. The samples must not be empty.
double ZeroCrossingHertz(const std::vector<float>& samples) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(samples.size()) / kRate);
}

}  // namespace

TEST(KeyPreview, AKeyPressHoldsASineAtTheKeysPitchUntilRelease) {
    Preview preview;
    preview.keys.noteOn(1, 69, 1.0f);
    const std::vector<float> held = preview.Render(100);  // one second
    // A crossing gained or lost at the ends of the second moves the result by 0.5 Hz, well within
    // the tolerance.
    EXPECT_NEAR(ZeroCrossingHertz(held), 440.0, 2.0);
    EXPECT_NEAR(Peak(held, 0, held.size()), SineWaveVoice::kLevel, 1e-3);
    // The last block is as loud as the whole, so a held key does not decay.
    EXPECT_NEAR(Peak(held, held.size() - kBlock, held.size()), SineWaveVoice::kLevel, 1e-3);

    preview.keys.noteOff(1, 69, 0.0f);
    const std::vector<float> released = preview.Render(3);
    // 0.99 per sample: below 0.005 of the level within 530 samples, then silence.
    EXPECT_LT(Peak(released, 100, 200), SineWaveVoice::kLevel * 0.99 * 0.99 * 0.99 * 0.99);
    EXPECT_EQ(Peak(released, 600, released.size()), 0.0f);
}

TEST(KeyPreview, ANoteEditingBlipFadesFromItsStart) {
    Preview preview;
    preview.keys.noteOn(1, 60, 0.1f);
    const std::vector<float> sound = preview.Render(300);
    // The factor applies per sample, so its 24000th power is the gain left after half a second.
    // The 480 samples measured from there hold more than two cycles of note 60 (about 183 samples
    // each), so they contain a crest close to that gain.
    const double tailAfterHalfASecond = std::pow(SineWaveVoice::kBlipTailFactor, kRate / 2);
    EXPECT_LT(Peak(sound, 24000, 24480), SineWaveVoice::kLevel * tailAfterHalfASecond * 1.01);
    EXPECT_GT(Peak(sound, 24000, 24480), SineWaveVoice::kLevel * tailAfterHalfASecond * 0.9);
    EXPECT_EQ(Peak(sound, 60000, sound.size()), 0.0f);  // ended by itself, never released
}

TEST(KeyPreview, SilentAfterReleasingResourcesUntilVoicesReturn) {
    Preview preview;
    preview.source.releaseResources();
    preview.keys.noteOn(1, 69, 1.0f);
    EXPECT_EQ(Peak(preview.Render(5), 0, 5 * kBlock), 0.0f);
    // The key goes up before a voice returns, so the sound below belongs to the second press.
    preview.keys.noteOff(1, 69, 0.0f);
    preview.source.AddSineVoice();
    preview.source.prepareToPlay(kBlock, kRate);
    preview.keys.noteOn(1, 69, 1.0f);
    EXPECT_GT(Peak(preview.Render(5), 0, 5 * kBlock), 0.1f);
}

TEST(KeyPreview, TheSungPreviewSingsTheTonicAsDoAndFadesOnRelease) {
    Singer track(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    UseStandInVoices();
    ASSERT_TRUE(track.SetVoice(MakeVoice("Preview")));
    const juce::String doSyllable = SingerConstants::GetDoReMiSyllable(0, true, SingerConstants::ja_JP);
    const juce::String minorDo = SingerConstants::GetDoReMiSyllable(0, false, SingerConstants::ja_JP);
    // The tonic's pitch class is 7 * fifths modulo 12, and 9 more in minor. One sharp gives 7, so
    // G4 (67) is the tonic; in minor 7 + 9 = 16 gives 4, which is E4 (64). Seven flats give -49,
    // or 11, which is B3 (59). D4 lies two semitones above C and takes the syllable of degree 2.
    const struct {
        const char* key;
        int note;
        int fifths;
        bool minor;
        juce::String lyric;
    } cases[] = {{"G major, G4", 67, 1, false, doSyllable},
                 {"E minor, E4", 64, 1, true, minorDo},
                 {"C-flat major, B3", 59, -7, false, doSyllable},
                 {"C major, D4", 62, 0, false, SingerConstants::GetDoReMiSyllable(2, true, SingerConstants::ja_JP)}};
    for (const auto& c : cases) {
        Preview preview;
        preview.source.SetSingerVoice(track.GetSharedVoice(), track.GetSharedAnalyzer(), SingerConstants::ja_JP,
                                      std::make_unique<FakeSingerEngine>());
        preview.source.prepareToPlay(kBlock, kRate);
        auto* voice = dynamic_cast<SingerVoice*>(preview.source.GetSynthesiser().getVoice(1));
        ASSERT_NE(voice, nullptr);
        // The velocity carries the key signature to the voice, which needs it to choose the
        // syllable.
        preview.keys.noteOn(2, c.note, KeyPreviewVelocity(c.fifths, c.minor));
        const std::vector<float> sung = preview.Render(4, voice);
        EXPECT_TRUE(voice->IsActive()) << c.key;
        EXPECT_EQ(voice->GetLastLyric(), c.lyric) << c.key;
        // The note is longer than the blocks played, so the silence tested below comes from the
        // release and not from its natural end.
        EXPECT_GT(voice->GetLengthSamples(), 4 * kBlock) << c.key;
        EXPECT_GT(Peak(sung, 0, sung.size()), 0.0f) << c.key;

        preview.keys.noteOff(2, c.note, 0.0f);
        const std::vector<float> fading = preview.Render(3, voice);  // 20 ms is two blocks
        EXPECT_FALSE(voice->IsActive()) << c.key;
        EXPECT_EQ(Peak(fading, 2 * kBlock, fading.size()), 0.0f) << c.key;
    }
}

namespace {

// The stand-in engine, holding each analysed score until the test lets it through.
class GatedEngine : public FakeSingerEngine {
public:
    explicit GatedEngine(juce::WaitableEvent& gateToWaitFor) : gate(gateToWaitFor) {}
    int SetAnalyzedScore(nwsinger2::NWAnalyzedScore& analysed) override {
        // Waits without limit on the thread that hands over the score; the test must signal the
        // gate to free it.
        gate.wait(-1);
        return FakeSingerEngine::SetAnalyzedScore(analysed);
    }

private:
    juce::WaitableEvent& gate;
};

}  // namespace

TEST(KeyPreview, TheAudioThreadNeverWaitsForTheSungNote) {
    Singer track(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>());
    UseStandInVoices();
    ASSERT_TRUE(track.SetVoice(MakeVoice("Preview")));
    // Manual reset: once signalled, the gate stays open for later scores. It is declared before
    // the preview, whose engine refers to it.
    juce::WaitableEvent gate(true);
    Preview preview;
    preview.source.SetSingerVoice(track.GetSharedVoice(), track.GetSharedAnalyzer(), SingerConstants::ja_JP,
                                  std::make_unique<GatedEngine>(gate));
    preview.source.prepareToPlay(kBlock, kRate);
    auto* voice = dynamic_cast<SingerVoice*>(preview.source.GetSynthesiser().getVoice(1));
    ASSERT_NE(voice, nullptr);

    // While the engine is held, blocks come back at once, silent.
    preview.keys.noteOn(2, 69, 1.0f);
    // Render gets no voice here, as it would otherwise wait up to 10 seconds for each block the
    // gate holds back.
    EXPECT_EQ(Peak(preview.Render(10), 0, 10 * kBlock), 0.0f);
    EXPECT_TRUE(voice->IsActive());
    EXPECT_FALSE(voice->HasSamplesFor(kBlock));

    // Let through, the note starts from its beginning in the next blocks.
    gate.signal();
    const std::vector<float> sung = preview.Render(2, voice);
    EXPECT_GT(Peak(sung, 0, kBlock), 0.0f);
    // Had the ten silent blocks used up the note, this would be sample 4801. The engine's 16-bit
    // scale is divided by 32768 to give floats.
    EXPECT_EQ(sung[1], static_cast<float>(FakeSingerEngine::SampleAt(1) / 32768.0));

    // Removing the voice ends its renderer while it may still be singing.
    preview.source.UseSineVoiceOnly();
    EXPECT_EQ(preview.source.GetSynthesiser().getNumVoices(), 1);
}

}  // namespace cantelo
