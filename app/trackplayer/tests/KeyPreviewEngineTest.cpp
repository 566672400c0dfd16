#include <gtest/gtest.h>

#include <vector>

#include "app/common/KeyPreviewVelocity.h"
#include "app/trackplayer/tests/EngineKeyPreview.h"

namespace cantelo {

using namespace KeyPreviewTesting;

// The key preview on the engine's own singer with the tiny voice, which sings its vowels
// at the notes' pitch.

namespace {

struct OwnKeyboard {
    juce::MidiKeyboardState keyboard;
};

// The preview of a keyboard state of its own.
struct EnginePreview : OwnKeyboard, EngineKeyPreview {
    EnginePreview() : EngineKeyPreview(keyboard) {}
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

}  // namespace cantelo
