/*
 * Checks how notes flagged DoReMi get their lyric from pitch, key and language, and how the flag
 * is kept, cleared or merged. Notes are built as value trees with NoteTrack::MakeEvent, passed to
 * the function under test and read back through their properties. Besides the lyric, the tests
 * watch PastAnalyzedPhoneme, which belongs to the old lyric and has to go when that lyric is
 * replaced or the flag is cleared.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/KeyTrack.h"
#include "app/document/NoteTrack.h"
#include "app/lyrics/DoReMiLyrics.h"
#include "app/lyrics/tests/TestText.h"

namespace cantelo {

namespace {

constexpr int kFrenchCode = 6;
constexpr int kEnglishCode = 2;
constexpr int kJapaneseVoice = 0;
constexpr int kEnglishVoice = 1;

// The last argument sets the DoReMi flag, so these notes start out as ones that may be rewritten.
juce::ValueTree DoReMiNote(int clock, int noteNumber, const char* lyric = "x") {
    return NoteTrack::MakeEvent(clock, 480, lyric, noteNumber, 0, 3, false, false, false, 0, true);
}

}  // namespace

TEST(DoReMiLyrics, TheLyricNamesThePitchInTheKeyAndLanguage) {
    KeyTrack keys;
    // The arguments are the clock, the mode (0 major, 1 minor) and the key signature, with sharps
    // positive and flats negative. No event stands at clock 0, so the cases there rely on C major
    // as the key before the first event.
    EXPECT_TRUE(keys.Add(KeyTrack::MakeEvent(3840, 1, 0), nullptr));    // A minor from the second bar
    EXPECT_TRUE(keys.Add(KeyTrack::MakeEvent(7680, 0, 1), nullptr));    // G major from the third
    EXPECT_TRUE(keys.Add(KeyTrack::MakeEvent(11520, 0, -3), nullptr));  // E flat major from the fourth
    EXPECT_TRUE(keys.Add(KeyTrack::MakeEvent(15360, 0, -7), nullptr));  // C flat major from the fifth
    // The syllable follows from the semitones above the tonic, modulo 12. In A minor, note 48 is
    // 39 above 9, which leaves 3 and reads Mi in a minor key. In C flat major the tonic is 11, so
    // note 13 is 2 above it and reads Re. Without following the key, C counts as the tonic, and
    // note 55 leaves 7, Sol or So.
    const struct {
        const char* what;
        int clock;
        int noteNumber;  // C4 is 48
        int noteLanguage;
        int voiceLanguage;
        bool followKey;
        const char* lyric;
    } cases[] = {
        {"E flat in C major reads Re", 0, 51, kEnglishCode, kJapaneseVoice, true, "Re"},
        {"the voice language stands in for the default code", 0, 48, 0, kJapaneseVoice, true, "ド"},
        {"A in A minor reads Do", 3840, 57, kEnglishCode, kEnglishVoice, true, "Do"},
        {"C in A minor reads Mi", 3840, 48, kEnglishCode, kEnglishVoice, true, "Mi"},
        {"G in G major reads Do", 7680, 55, kFrenchCode, kEnglishVoice, true, "Do"},
        {"G without following the key reads Sol in French", 7680, 55, kFrenchCode, kEnglishVoice, false, "Sol"},
        {"G without following the key reads So in English", 7680, 55, 0, kEnglishVoice, false, "So"},
        {"E flat in E flat major reads Do", 11520, 51, kEnglishCode, kEnglishVoice, true, "Do"},
        {"a low D flat in C flat major reads Re", 15360, 13, kEnglishCode, kEnglishVoice, true, "Re"},
        {"a language outside the table gives an empty lyric", 0, 48, 0, 9, false, ""},
    };
    for (const auto& c : cases) {
        juce::ValueTree note = DoReMiNote(c.clock, c.noteNumber);
        // Stale phonemes are put on the note first, so that their absence below proves they were
        // removed.
        note.setProperty(ScoreIds::PastAnalyzedPhoneme, "k,a", nullptr);
        ApplyDoReMiLyric(note, c.noteLanguage, c.voiceLanguage, keys, c.followKey);
        EXPECT_EQ(note[ScoreIds::Lyric].toString(), Utf8(c.lyric)) << c.what;
        // This holds for the language outside the table too: the lyric becomes empty and the old
        // phonemes still go.
        EXPECT_FALSE(note.hasProperty(ScoreIds::PastAnalyzedPhoneme)) << c.what;
    }
}

TEST(DoReMiLyrics, OnlyNotesFlaggedTrueAreRewritten) {
    const KeyTrack keys;
    // In JUCE both 1 and "true" convert to a true bool, so testing the converted value would not
    // be enough; the property itself has to be a bool that is true.
    for (const juce::var& flag : {juce::var(false), juce::var(1), juce::var("true"), juce::var()}) {
        juce::ValueTree note = DoReMiNote(0, 48, "la");
        note.setProperty(ScoreIds::PastAnalyzedPhoneme, "r,a", nullptr);
        // The void value stands for a note that lacks the property altogether.
        if (flag.isVoid())
            note.removeProperty(ScoreIds::DoReMi, nullptr);
        else
            note.setProperty(ScoreIds::DoReMi, flag, nullptr);
        ApplyDoReMiLyric(note, kEnglishCode, kEnglishVoice, keys, true);
        // Note 48 in C major would read "Do", so an unchanged "la" shows that the note was left
        // alone.
        EXPECT_EQ(note[ScoreIds::Lyric].toString(), "la") << flag.toString();
        EXPECT_TRUE(note.hasProperty(ScoreIds::PastAnalyzedPhoneme)) << flag.toString();
    }
}

TEST(DoReMiLyrics, ClearingTheFlagDropsPastPhonemesToo) {
    juce::ValueTree note = DoReMiNote(0, 48);
    note.setProperty(ScoreIds::PastAnalyzedPhoneme, "d,o", nullptr);
    ClearDoReMiFlag(note);
    EXPECT_FALSE(note.hasProperty(ScoreIds::DoReMi));
    EXPECT_FALSE(note.hasProperty(ScoreIds::PastAnalyzedPhoneme));

    note.setProperty(ScoreIds::DoReMi, 1, nullptr);  // not a flag: left alone
    ClearDoReMiFlag(note);
    EXPECT_TRUE(note.hasProperty(ScoreIds::DoReMi));
}

TEST(DoReMiLyrics, AJoinedNoteStaysDoReMiWhenBothHalvesQualify) {
    // A first note with text must be flagged itself, and the second must be flagged or be a "-".
    // If the first has no text outside brackets, the second decides, so "[d,o]" before a flagged
    // "Re" qualifies. Phonemes in the joined lyric rule the flag out in any case.
    const struct {
        const char* what;
        const char* firstLyric;
        bool firstDoReMi;
        const char* secondLyric;
        bool secondDoReMi;
        const char* joinedLyric;
        bool doReMi;
    } cases[] = {
        {"DoReMi joined with a continuation mark", "Do", true, "-", false, "Do", true},
        {"two DoReMi notes", "Do", true, "Re", true, "Do", true},
        {"an ordinary second note", "Do", true, "la", false, "Dola", false},
        {"an ordinary first note", "la", false, "Do", true, "la", false},
        {"phonemes in the joined lyric", "Do", true, "-", false, "Do[d,o]", false},
        {"two empty lyrics", "", false, "-", false, "", false},
        {"an empty first lyric", "", false, "Re", true, "Re", true},
        {"bracket phonemes do not count as text", "[d,o]", false, "Re", true, "Re", true},
    };
    for (const auto& c : cases) {
        const juce::ValueTree first =
            NoteTrack::MakeEvent(0, 480, c.firstLyric, 60, 0, 3, false, false, false, 0, c.firstDoReMi);
        const juce::ValueTree second =
            NoteTrack::MakeEvent(480, 480, c.secondLyric, 60, 0, 3, false, false, false, 0, c.secondDoReMi);
        // The joined note starts with the flag set, so the cases that expect false prove that
        // merging takes it away.
        juce::ValueTree joined = NoteTrack::MakeEvent(0, 960, c.joinedLyric, 60, 0, 3, false, false, false, 0, true);
        MergeDoReMiFlag(joined, first, second);
        EXPECT_EQ(IsDoReMiNote(joined), c.doReMi) << c.what;
        // A lost flag must be missing from the tree, not stored as false, which the line above
        // could not tell apart.
        EXPECT_EQ(joined.hasProperty(ScoreIds::DoReMi), c.doReMi) << c.what;
    }
}

}  // namespace cantelo
