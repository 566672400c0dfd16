// The lyric-mark helpers of CommonUtilities.
#include "app/common/CommonUtilities.h"
#include "app/common/LanguageTables.h"

namespace cantelo {

namespace {

// Full-width mark i has entry i of HalfWidthLyricMarks as its half-width form.
const juce::StringArray& FullWidthLyricMarks() {
    // Built on the first call and kept for the rest of the run; the language makes that first call
    // thread-safe.
    static const juce::StringArray marks{juce::String::charToString(0xFF20), juce::String::charToString(0xFF04),
                                         juce::String::charToString(0xFF05), juce::String::charToString(0x00D7),
                                         juce::String::charToString(0x203B), juce::String::charToString(0xFF3E)};
    return marks;
}

// "(A)" to "(X)".
const juce::StringArray& LetterLyricMarks() {
    static const juce::StringArray marks = [] {
        juce::StringArray letters;
        // Both ends are included, so the list holds 24 marks of three characters each.
        for (juce::juce_wchar letter = 'A'; letter <= 'X'; ++letter)
            letters.add("(" + juce::String::charToString(letter) + ")");
        return letters;
    }();
    return marks;
}

}  // namespace

// Removes each mark wherever it occurs but records it once, and in list order rather than lyric
// order: a lyric with U+FF04 before U+FF20 gives U+FF20 first in marks. The two arguments must be
// different strings, because marks is emptied before lyric is copied.
juce::String CommonUtilities::ExtractLyricMarks(const juce::String& lyric, juce::String& marks) {
    marks.clear();
    juce::String text = lyric;
    for (const auto* list : {&FullWidthLyricMarks(), &HalfWidthLyricMarks, &LetterLyricMarks()}) {
        for (const auto& mark : *list) {
            if (!text.contains(mark)) continue;
            marks += mark;
            text = text.replace(mark, "");
        }
    }
    return text;
}

juce::String CommonUtilities::ConvertLyricMarksToHalfWidth(const juce::String& text) {
    // Most lyrics hold no mark: one pass over their characters tells.
    static const juce::String anyFullWidth = FullWidthLyricMarks().joinIntoString("");
    // The joined text serves as a set of characters, which works only while each full-width mark
    // is a single character.
    if (!text.containsAnyOf(anyFullWidth)) return text;
    juce::String converted = text;
    const auto& fullWidth = FullWidthLyricMarks();
    for (int i = 0; i < fullWidth.size(); ++i) {
        // An index past the end of HalfWidthLyricMarks would read as an empty string and delete
        // the mark, so both lists must keep the same order and length.
        if (converted.contains(fullWidth[i])) converted = converted.replace(fullWidth[i], HalfWidthLyricMarks[i]);
    }
    return converted;
}

}  // namespace cantelo
