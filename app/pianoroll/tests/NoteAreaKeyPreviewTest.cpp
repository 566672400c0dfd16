/*
 * Presses a key on a real PianoKeys component and follows the note through the note area, which
 * listens to the keys, into the keyboard state, where a logging listener records it. A table of
 * cases sets the sound type, whether lyrics follow the key, and the key at the start of the song,
 * and names the key that should arrive. For sung previews the velocity carries that key as a code
 * instead of a loudness, so the test also decodes it again. The release must then end the same
 * note.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/common/Config.h"
#include "app/common/KeyPreviewVelocity.h"
#include "app/document/KeyTrack.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"
#include "app/widgets/tests/GuiTestSupport.h"

// Presses on the piano keys reach the song track's keyboard state through the note area,
// as notes that the track's preview source plays: channel 1 a sine, channel 2 sung in the
// key its velocity carries.

namespace cantelo {

namespace {

constexpr int kKeysWidth = 90;
constexpr int kKeysHeight = 760;

// Keeps the events in order of arrival, so the test can count them as well as look at their
// contents. The velocity of a note-off is dropped and stored as 0.
struct KeyboardLog : juce::MidiKeyboardState::Listener {
    struct Event {
        bool on;
        int channel;
        int note;
        float velocity;
    };
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override {
        events.push_back({true, channel, note, velocity});
    }
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float) override {
        events.push_back({false, channel, note, 0.0f});
    }
    std::vector<Event> events;
};

// The settings the note area reads, put back afterwards.
struct PreviewSettings {
    // The initialisers read the old values before the body overwrites them.
    PreviewSettings(int soundType, bool adjustLyrics)
        : oldSoundType(Config::GetInstance().GetPianoKeySoundType()),
          oldAdjustLyrics(Config::GetInstance().GetAdjustLyrics()) {
        Config::GetInstance().SetPianoKeySoundType(soundType);
        Config::GetInstance().SetAdjustLyrics(adjustLyrics);
    }
    // Config is shared by the whole process, so the values have to go back even when a failed
    // ASSERT leaves the test early; a destructor covers that path too.
    ~PreviewSettings() {
        Config::GetInstance().SetPianoKeySoundType(oldSoundType);
        Config::GetInstance().SetAdjustLyrics(oldAdjustLyrics);
    }
    int oldSoundType;
    bool oldAdjustLyrics;
};

}  // namespace

TEST(NoteAreaKeyPreview, APianoKeyPressReachesTheKeyboardStateWithTheKeyInForce) {
    const struct {
        const char* what;
        // Also the MIDI channel the note is expected on: 1 for the sine, 2 for the sung preview.
        int soundType;
        bool adjustLyrics;
        int fifths;
        int mode;
        int note;
        // The key expected inside the velocity, which can differ from the one in the song: E minor
        // with lyrics not following the key is sent as 0 fifths, major. The sine case does not use
        // it.
        int fifthsSent;
        bool minorSent;
    } cases[] = {
        {"sung, E minor", 2, true, 1, 1, 76, 1, true},
        {"sung, C-flat major (code 0)", 2, true, -7, 0, 71, -7, false},
        {"sung, lyrics not following the key: C major", 2, false, 1, 1, 69, 0, false},
        {"sine", 1, true, 1, 1, 69, 0, false},
    };
    for (const auto& c : cases) {
        // Declared before the window, so the settings are in force while it is built and are put
        // back only after it is gone.
        const PreviewSettings settings(c.soundType, c.adjustLyrics);
        NoteAreaWindow area;
        area.track.wrapper.GetScore().keyTrack->Replace(0, KeyTrack::MakeEvent(0, c.mode, c.fifths), nullptr);
        area.Settle();
        TestWindow keysWindow(kKeysWidth + 20, kKeysHeight + 20);
        PianoKeys keys(true, &area.main);
        keys.setBounds(10, 10, kKeysWidth, kKeysHeight);
        keysWindow.addAndMakeVisible(keys);
        keys.addListener(area.area.get());
        KeyboardLog log;
        area.keyboard.addListener(&log);

        // Built from the same visible range and height as the keys, so the top of the row plus
        // half a row height falls in the middle of the key for this note.
        const PitchAxis axis(area.main.visibleTop, area.main.visibleBottom, keys.getHeight());
        const juce::Point<int> row{kKeysWidth - 10, static_cast<int>(axis.RowTop(c.note) + axis.RowHeight() / 2)};
        keysWindow.MouseMove(keys, row);
        keysWindow.MouseDown(keys, row);
        ASSERT_EQ(log.events.size(), 1u) << c.what;
        const KeyboardLog::Event pressed = log.events.front();
        EXPECT_TRUE(pressed.on) << c.what;
        EXPECT_EQ(pressed.note, c.note) << c.what;
        EXPECT_EQ(pressed.channel, c.soundType) << c.what;
        EXPECT_TRUE(area.keyboard.isNoteOn(c.soundType, c.note)) << c.what;
        if (c.soundType == 1) {
            EXPECT_EQ(pressed.velocity, 1.0f) << c.what;  // held until release
        } else {
            EXPECT_EQ(pressed.velocity, KeyPreviewVelocity(c.fifthsSent, c.minorSent)) << c.what;
            // Both start values are wrong on purpose: 99 matches no case and minor is the opposite
            // of the expected flag. The checks below can pass only if decoding writes both.
            int fifths = 99;
            bool minor = !c.minorSent;
            EXPECT_TRUE(DecodeKeyPreviewVelocity(pressed.velocity, fifths, minor)) << c.what;
            EXPECT_EQ(fifths, c.fifthsSent) << c.what;
            EXPECT_EQ(minor, c.minorSent) << c.what;
        }

        keysWindow.MouseUp(keys, row);
        // The mask covers all 16 channels, so a note left sounding on an unexpected channel would
        // be caught too.
        EXPECT_FALSE(area.keyboard.isNoteOnForChannels(0xffff, c.note)) << c.what;
        ASSERT_EQ(log.events.size(), 2u) << c.what;
        EXPECT_FALSE(log.events.back().on) << c.what;
        EXPECT_EQ(log.events.back().note, c.note) << c.what;

        // The log is destroyed before the window that owns the keyboard state, which would
        // otherwise keep a pointer to a dead listener.
        area.keyboard.removeListener(&log);
        keys.removeListener(area.area.get());
    }
}

}  // namespace cantelo
