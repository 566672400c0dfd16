/*
 * Pins the text form of DefaultSettings from both ends: what a fresh object holds, how stored
 * key=value lines are read, and what is written back after loading and changing values. The tests
 * make a new object for each test or case, because FromString only overrides the keys it finds and
 * earlier values would otherwise show through.
 */
#include <gtest/gtest.h>

#include "app/common/DefaultSettings.h"

namespace cantelo {

namespace {

// Compared as a whole, so the order of the keys, the 1/0 spelling and the newline after the last
// line all count.
const char* const kDefaultText =
    "tempoPanel=1\nbeatPanel=0\nkeyPanel=1\ndynamicsPanel=1\nmetronome=1\nautoSplitEnglishLyrics=1\nuseRomaji=0\n";

}  // namespace

TEST(DefaultSettings, StartsWithTheSevenDefaults) {
    DefaultSettings settings;
    EXPECT_EQ(settings.ToString(), kDefaultText);
    // An empty text leaves the defaults standing; it does not clear them.
    settings.FromString({});
    EXPECT_EQ(settings.ToString(), kDefaultText);
    EXPECT_TRUE(settings.GetBool(DefaultSettings::TempoPanel));
    EXPECT_FALSE(settings.GetBool(DefaultSettings::BeatPanel));
}

TEST(DefaultSettings, ReadsStoredLinesLeniently) {
    const struct {
        const char* text;
        int index;
        bool expected;
    } cases[] = {
        {"beatPanel=true", DefaultSettings::BeatPanel, true},
        {"beatPanel=YES\r\n", DefaultSettings::BeatPanel, true},
        {"beatPanel= 2 ", DefaultSettings::BeatPanel, true},
        {"beatPanel = 1", DefaultSettings::BeatPanel, false},   // the key has a blank: no match
        {"BeatPanel=1", DefaultSettings::BeatPanel, false},     // keys match case-sensitively
        {"beatPanel", DefaultSettings::BeatPanel, false},       // no "="
        {"metronome=false", DefaultSettings::Metronome, false},
        {"metronome=0\nmetronome=1", DefaultSettings::Metronome, true},  // the later line wins
        {"metronome=", DefaultSettings::Metronome, false},
        {"useRomaji=1=2", DefaultSettings::UseRomaji, true},
        {"other=0\nkeyPanel=0", DefaultSettings::KeyPanel, false},
    };
    // BeatPanel starts as 0 and Metronome as 1, so a changed result proves that the line was read.
    // "metronome=" turns a 1 into false: an empty value is still a value, while a line without "="
    // changes nothing.
    for (const auto& c : cases) {
        DefaultSettings settings;
        settings.FromString(c.text);
        EXPECT_EQ(settings.GetBool(c.index), c.expected) << c.text;
    }
}

TEST(DefaultSettings, WritesBackLoadedTextsAndEveryKey) {
    DefaultSettings settings;
    // Loaded values keep their own spelling, so "false" is not turned into 0, whereas SetValue
    // writes 0. Lines with no known key are dropped.
    settings.FromString("junk\nmetronome=false\nuseRomaji=true\nunknown=1\n");
    settings.SetValue(DefaultSettings::TempoPanel, false);
    EXPECT_EQ(settings.ToString(),
              "tempoPanel=0\nbeatPanel=0\nkeyPanel=1\ndynamicsPanel=1\nmetronome=false\nautoSplitEnglishLyrics=1\n"
              "useRomaji=true\n");
}

}  // namespace cantelo
