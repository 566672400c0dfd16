// Vowel alignment as a plain document operation: notes with their phonemes, the
// labels they claim and a timing list, no engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/VowelAlignment.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

// The phonemes are set after the event is made, replacing whatever it carries, so that they can be
// matched against the labels.
juce::ValueTree SungNote(int clock, const char* phonemes) {
    juce::ValueTree note =
        NoteTrack::MakeEvent(clock, 480, "sa", 60, static_cast<int>(nwsinger2::kNWSlurNone),
                             static_cast<int>(nwsinger2::kNWSyllabicSingle), false, false, false, 1, false);
    note.setProperty(ScoreIds::Phoneme, phonemes, nullptr);
    return note;
}

// Five values a label, each state 0.1 s long.
std::vector<double> EvenTiming(size_t labels) {
    std::vector<double> timing;
    // Value i is 0.1 * (i + 1), so two labels give ten values from 0.1 to 1.0.
    for (size_t i = 0; i < 5 * labels; ++i) timing.push_back(0.1 * static_cast<double>(i + 1));
    return timing;
}

class VowelAlignmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        notes.Add(SungNote(960, "s,a"), nullptr);
        notes.Add(SungNote(1440, "s,a"), nullptr);
        // The same five vowels answer for every argument.
        vowels.vowels = [](int) { return juce::StringArray{"a", "i", "u", "e", "o"}; };
    }

    NoteTrack notes;
    TempoTrack tempo;
    const std::vector<std::string> labels{"pau", "s", "a", "s", "a", "pau"};
    VowelPhonemeTables vowels;
};

TEST_F(VowelAlignmentTest, TheFirstVowelOfEachNoteInTheRangeStartsOnTheNote) {
    const std::vector<double> before = EvenTiming(labels.size());
    std::vector<double> timing = before;
    // The range 900 to 1000 takes in the note at clock 960 and leaves out the one at 1440.
    AlignVowelsToNoteStarts(notes, tempo, labels, 0, 900, 1000, vowels, timing);
    ASSERT_EQ(timing.size(), before.size());
    // The first note's "a" starts at boundary 9 (0.5 s at 120 bpm); the second note lies outside.
    EXPECT_NEAR(timing[9], tempo.ClockToSeconds(960), 1e-9);
    // A label's start is the last value of the label before it: label 2 starts at 5 * 2 - 1 = 9,
    // and label 4, the second note's "a", at 5 * 4 - 1 = 19.
    EXPECT_EQ(timing[19], before[19]);
    // Moving a boundary must leave each state at least 0.005 s long; the 1e-9 allows for rounding.
    for (size_t i = 1; i < timing.size(); ++i) EXPECT_GE(timing[i] - timing[i - 1], 0.005 - 1e-9) << i;
}

TEST_F(VowelAlignmentTest, NoVowelsOrUnmatchedPhonemesLeaveTheTiming) {
    const std::vector<double> before = EvenTiming(labels.size());
    std::vector<double> timing = before;
    VowelPhonemeTables none;
    none.vowels = [](int) { return juce::StringArray(); };
    // The same list passes through all three calls, so one exact comparison at the end covers an
    // empty vowel list, tables with no vowel function, and labels that do not match the notes'
    // phonemes.
    AlignVowelsToNoteStarts(notes, tempo, labels, 0, 0, 3000, none, timing);
    AlignVowelsToNoteStarts(notes, tempo, labels, 0, 0, 3000, VowelPhonemeTables{}, timing);
    AlignVowelsToNoteStarts(notes, tempo, {"pau", "k", "o", "pau"}, 0, 0, 3000, vowels, timing);
    EXPECT_EQ(timing, before);
}

}  // namespace

}  // namespace cantelo
