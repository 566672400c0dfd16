/*
 * Checks the version, file name, note number and lyric mark helpers, largely through tables of
 * inputs and expected results. Each table loop streams its input or index after the expectation,
 * so a failing row names itself. The rows concentrate on edge cases: empty texts, missing fields,
 * repeated marks and values past the int range.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"

namespace cantelo {

TEST(CompareVersionStrings, ComparesNumericFieldsUpToTheShorter) {
    const struct {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"1.19.2.0", "1.19.10", -1},
        {"1.2", "1.2.0.0", 0},
        {"", "1.0", 1},
        {"1.0", "", -1},
        {"", "", 1},
        {"1.02", "1.2", 0},
        {"2.0", "1.9.9", 1},
        {"1..2", "1.0.3", -1},
        {"1.a", "1.0", 0},
        {" 3.1", "3.1", 0},
        {"1.2.3", "1.2", 0},
        {"10", "9", 1},
        {"1.-1", "1.0", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareVersionStrings(c.a, c.b), c.result) << c.a << " vs " << c.b;
}

// Path separators play no part: dir.v2/file loses everything from the dot in the folder name.
TEST(CommonUtilities, RemoveExtensionCutsAtTheLastDotOfTheWholeText) {
    const struct {
        const char* text;
        const char* result;
    } cases[] = {{"take.old.wav", "take.old"}, {".wav", ""}, {"noext", "noext"}, {"dir.v2/file", "dir"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(CommonUtilities::RemoveExtension(c.text), c.result) << c.text;
}

// The number is octave * 12 + step, so octave 5 and step 0 give 60. 12 * 620756997 + 3 is
// 7449083967, past the int maximum, and the result stops there instead of wrapping round.
TEST(CommonUtilities, ANoteNumberPastTheIntRangeStaysAtItsEnd) {
    const struct {
        int step;
        int octave;
        int number;
    } cases[] = {{0, 5, 60},
                 {11, -1, -1},
                 {3, 620756997, std::numeric_limits<int>::max()},
                 {-7, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
                 {std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max()}};
    for (const auto& c : cases) {
        juce::ValueTree note("Note");
        note.setProperty(ScoreIds::PitchStep, c.step, nullptr);
        note.setProperty(ScoreIds::PitchOctave, c.octave, nullptr);
        EXPECT_EQ(CommonUtilities::GetNoteNumber(note), c.number) << c.step << " " << c.octave;
    }
}

// Marks come back in the order of the helper's own list, whatever their order in the lyric:
// (X)(A)la gives (A)(X). Bracketed letters outside that list, as in (Y)(Z)a, stay in the text.
TEST(CommonUtilities, ExtractLyricMarksListsEachMarkOnceInListOrder) {
    const juce::String at = juce::String::charToString(0xFF20);
    const juce::String reference = juce::String::charToString(0x203B);
    const struct {
        juce::String lyric;
        juce::String text;
        juce::String marks;
    } cases[] = {
        {at + "ka" + at + "(B)", "ka", at + "(B)"},
        {"(Y)(Z)a", "(Y)(Z)a", ""},
        {"$x" + reference, "x", reference + "$"},
        {"a" + juce::String::charToString(0x00D7) + "b#", "ab", juce::String::charToString(0x00D7) + "#"},
        {"(X)(A)la", "la", "(A)(X)"},
        {"plain", "plain", ""},
    };
    for (const auto& c : cases) {
        // Starts filled to show that the result replaces the old content, even when the lyric
        // holds no mark.
        juce::String marks = "left over";
        EXPECT_EQ(CommonUtilities::ExtractLyricMarks(c.lyric, marks), c.text) << c.lyric;
        EXPECT_EQ(marks, c.marks) << c.lyric;
    }
}

TEST(CommonUtilities, ConvertsFullWidthLyricMarksToHalfWidth) {
    juce::String fullWidth;
    // This order must match @$%#$^ position by position, since the loop below compares by index.
    // 0xFF04 and 0x203B both become $, so the conversion can't be undone.
    for (juce::juce_wchar mark : {0xFF20, 0xFF04, 0xFF05, 0x00D7, 0x203B, 0xFF3E})
        fullWidth += juce::String::charToString(mark);
    EXPECT_EQ(CommonUtilities::ConvertLyricMarksToHalfWidth("a" + fullWidth + fullWidth), "a@$%#$^@$%#$^");
    EXPECT_EQ(CommonUtilities::ConvertLyricMarksToHalfWidth("plain"), "plain");
    // Each mark alone among other characters.
    const juce::String ka = juce::String::charToString(0x304B);
    for (int i = 0; i < fullWidth.length(); ++i)
        EXPECT_EQ(CommonUtilities::ConvertLyricMarksToHalfWidth(ka + fullWidth.substring(i, i + 1) + "x"),
                  ka + juce::String("@$%#$^").substring(i, i + 1) + "x")
            << i;
    EXPECT_EQ(CommonUtilities::ConvertLyricMarksToHalfWidth(ka + ka), ka + ka);
}

// A note without pitch properties counts as step 0 of octave 0, which gives 0.
TEST(CommonUtilities, NoteNumberOfANoteTree) {
    EXPECT_EQ(
        CommonUtilities::GetNoteNumber(NoteTrack::MakeEvent(0, 480, "a", 61, 0, 3, false, false, false, 1, false)), 61);
    EXPECT_EQ(CommonUtilities::GetNoteNumber(juce::ValueTree("Note")), 0);
}

}  // namespace cantelo
