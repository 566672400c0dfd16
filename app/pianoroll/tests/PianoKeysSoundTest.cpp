#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/document/KeyTrack.h"
#include "app/document/Score.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/pianoroll/tests/PianoRollFixture.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"
#include "app/trackplayer/tests/EngineKeyPreview.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace KeyPreviewTesting;

// A press on a key of the whole piano roll sounds through the song track's keyboard state
// and its preview source, sung by the engine's own singer with the tiny voice.

namespace {

constexpr int kSineToneSoundType = 1;
constexpr int kSungSoundType = 2;
constexpr int kBFlatMinorClock = kSlowerClock;  // a key change put at measure 9

// The settings the note area and the sung preview read, put back afterwards.
struct PreviewSettings {
    PreviewSettings()
        : soundType(Config::GetInstance().GetPianoKeySoundType()),
          adjustLyrics(Config::GetInstance().GetAdjustLyrics()),
          initialLyric(Config::GetInstance().GetInitialLyric()) {
        Config::GetInstance().SetAdjustLyrics(true);  // sing the key's solfège name
        Config::GetInstance().SetInitialLyric({});
    }
    ~PreviewSettings() {
        Config::GetInstance().SetPianoKeySoundType(soundType);
        Config::GetInstance().SetAdjustLyrics(adjustLyrics);
        Config::GetInstance().SetInitialLyric(initialLyric);
    }
    // As the options dialog does: the setting, then a look-and-feel change for the
    // components to read it again.
    static void UseSoundType(PianoRollWindow& window, int type) {
        Config::GetInstance().SetPianoKeySoundType(type);
        window.sendLookAndFeelChange();
    }
    int soundType;
    bool adjustLyrics;
    juce::String initialLyric;
};

juce::Point<float> KeyCentre(PianoRollWindow& window, int note) {
    const PitchAxis axis(window.view.visibleTop, window.view.visibleBottom, window.keys->getHeight());
    EXPECT_TRUE(axis.IsShownKey(note)) << note;
    return {window.keys->getWidth() - 10.0f, static_cast<float>(axis.RowTop(note) + axis.RowHeight() / 2)};
}

}  // namespace

TEST(PianoKeysSound, APressedKeyIsSungAtItsPitchAndFadesOutOnRelease) {
    const PreviewSettings settings;
    PianoRollWindow window(true);
    // The window's track sings with a stand-in voice; the preview sings with the tiny
    // voice, loaded by the engine.
    juce::SharedResourcePointer<NWNeuralVoiceResourcePool>()->SetLoader(nullptr);
    EngineKeyPreview preview(window.keyboard);
    ASSERT_TRUE(preview.loaded);
    ASSERT_NE(preview.voice, nullptr);
    PreviewSettings::UseSoundType(window, kSungSoundType);

    // B-flat minor from measure 9; the key in force is the one at the play position.
    Score& score = window.own.GetScore();
    score.keyTrack->Add(KeyTrack::MakeEvent(kBFlatMinorClock, 1, -5), nullptr);
    const double bFlatMinorSeconds = CommonUtilities::TickToSecondsInTempoTree(kBFlatMinorClock, score.tempoTrack->tree);

    const struct {
        const char* key;
        int note;
        double playSeconds;
        const char* lyric;  // the key's solfège name in the key in force
    } cases[] = {{"A4 in C major", 69, 0.0, "\xe3\x83\xa9"},                                 // la
                 {"B-flat 3 in B-flat minor", 58, bFlatMinorSeconds + 0.5, "\xe3\x83\x89"}};  // do
    for (const auto& c : cases) {
        window.area->SetPosition(c.playSeconds);
        const juce::Point<float> key = KeyCentre(window, c.note);
        window.Move(*window.keys, key);
        window.Press(*window.keys, key, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        ASSERT_TRUE(window.keyboard.isNoteOn(kSungSoundType, c.note)) << c.key;
        if (c.note == 58) SaveScreenshot(window.Snapshot(), "piano_keys_sound_b_flat_pressed");

        // Sung into the vowel while the key is held.
        std::vector<float> sung = preview.Render(1);
        if (Peak(sung, 0, sung.size()) == 0.0f) sung.clear();
        while (preview.voice->GetLengthSamples() < 0 ||
               sung.size() < static_cast<size_t>(0.7 * preview.voice->GetLengthSamples())) {
            const std::vector<float> more = preview.Render(1);
            sung.insert(sung.end(), more.begin(), more.end());
            if (sung.size() > 10 * kRate) break;
        }
        const int length = preview.voice->GetLengthSamples();
        ASSERT_GT(length, static_cast<int>(kRate / 2)) << c.key;
        ASSERT_TRUE(preview.voice->IsActive()) << c.key;
        EXPECT_EQ(preview.voice->GetLastLyric(), juce::String::fromUTF8(c.lyric)) << c.key;
        const auto first = static_cast<size_t>(0.4 * length);
        const auto count = static_cast<size_t>(0.25 * length);
        const double found = TrackPitch(sung, first, count);
        const double error = Cents(found, NoteHertz(c.note));
        const double level = Rms(sung, first, first + count);
        EXPECT_NEAR(error, 0.0, 10.0) << c.key << ": " << found << " Hz for " << NoteHertz(c.note);
        EXPECT_GT(level, 0.01) << c.key;
        EXPECT_LT(Peak(sung, 0, sung.size()), 1.0f) << c.key;
        std::cout << c.key << ": " << found << " Hz for " << NoteHertz(c.note) << " Hz (" << error << " cents), RMS "
                  << level << " (" << juce::Decibels::gainToDecibels(level) << " dBFS)\n";

        // The release fades the note out over the next 20 ms, and it stays silent.
        const float heldPeak = Peak(sung, sung.size() - kBlock, sung.size());
        ASSERT_GT(heldPeak, 0.01f) << c.key;
        window.Release(*window.keys, key);
        EXPECT_FALSE(window.keyboard.isNoteOnForChannels(0xffff, c.note)) << c.key;
        const std::vector<float> released = preview.Render(10);
        EXPECT_GT(Peak(released, 0, kBlock / 4), 0.0f) << c.key;  // no click: it fades
        EXPECT_LT(Peak(released, kBlock, 2 * kBlock), heldPeak * 0.6f) << c.key;
        EXPECT_EQ(Peak(released, 2 * kBlock, released.size()), 0.0f) << c.key;
        EXPECT_FALSE(preview.voice->IsActive()) << c.key;
    }

    // The sine preview setting: a sine at the key's pitch, held until the release.
    PreviewSettings::UseSoundType(window, kSineToneSoundType);
    window.area->SetPosition(0.0);
    const juce::Point<float> a4 = KeyCentre(window, 69);
    window.Move(*window.keys, a4);
    window.Press(*window.keys, a4, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE(window.keyboard.isNoteOn(kSineToneSoundType, 69));
    const std::vector<float> held = preview.Render(50, false);
    const double sineError = Cents(TrackPitch(held, 0, held.size()), NoteHertz(69));
    EXPECT_NEAR(sineError, 0.0, 2.0);
    EXPECT_NEAR(Peak(held, 0, held.size()), SineWaveVoice::kLevel, 1e-3);
    EXPECT_FALSE(preview.voice->IsActive());  // not sung as well
    std::cout << "A4 sine: " << sineError << " cents, RMS " << Rms(held, 0, held.size()) << "\n";
    window.Release(*window.keys, a4);
    const std::vector<float> released = preview.Render(10, false);
    EXPECT_LT(Peak(released, kBlock, 2 * kBlock), SineWaveVoice::kLevel * 0.1);
    EXPECT_EQ(Peak(released, 5 * kBlock, released.size()), 0.0f);
}

}  // namespace cantelo
