/*
 * Holds the rows of the editor's mode tabs and steps through them by index. The step functions
 * take the row count from the table, so adding or reordering rows needs no change to them.
 */
#include "app/document/EditToolTable.h"

namespace cantelo {

namespace {

juce::String ToolIcon(const char* path) {
    // The path is drawn as an unfilled white stroke in a 16 by 16 box, so its coordinates must fit
    // that range.
    return juce::String(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d=")") + path +
           R"(" fill="none" stroke="#FFFFFF" stroke-width="1.5" stroke-linecap="round"/></svg>)";
}

}  // namespace

// NEEDS_TRANS only marks the text for translation; the table holds the untranslated words. The
// curveKind numbers are not the Clipboard's kinds: volume is 7 here and 3 there.
const std::vector<EditToolDescriptor> EditToolDescriptors{
    {"NOTE", NEEDS_TRANS("Note"), 1, ToolIcon("M4 12 V4 L12 2 V10 M4 12 A2 2 0 1 1 4 11.9 M12 10 A2 2 0 1 1 12 9.9"),
     -1, 27, NEEDS_TRANS("Edit Score"), false},
    {"TMG", NEEDS_TRANS("Timing"), 2, ToolIcon("M8 2 A6 6 0 1 1 7.9 2 M8 5 V8 L11 10"), 1, 28,
     NEEDS_TRANS("Edit Timing"), true},
    {"VOL", NEEDS_TRANS("Volume"), 3, ToolIcon("M2 6 H5 L9 3 V13 L5 10 H2 Z M11 5 Q13 8 11 11"), 7, 29,
     NEEDS_TRANS("Edit Volume"), true},
    {"PIT", NEEDS_TRANS("Pitch"), 4, ToolIcon("M2 12 C5 12 5 4 8 4 S11 12 14 12"), 8, 30, NEEDS_TRANS("Edit Pitch"),
     true},
    {"VIB", NEEDS_TRANS("Vibrato"), 7, ToolIcon("M2 8 Q3.5 4 5 8 T8 8 T11 8 T14 8"), 9, 31, NEEDS_TRANS("Edit Vibrato"),
     true},
    {"ALP", NEEDS_TRANS("Age"), 8, ToolIcon("M8 2 A3 3 0 1 1 7.9 2 M3 14 Q8 6 13 14"), 6, 32,
     NEEDS_TRANS("Edit Alpha Details"), true},
    {"HUS", NEEDS_TRANS("Husky"), 9, ToolIcon("M2 8 H4 M6 5 V11 M9 3 V13 M12 6 V10"), 12, 33,
     NEEDS_TRANS("Edit Huskiness"), true},
};

int NextEditToolIndex(int index) {
    const int count = static_cast<int>(EditToolDescriptors.size());
    return ((index + 1) % count + count) % count;
}

int PreviousEditToolIndex(int index) {
    const int count = static_cast<int>(EditToolDescriptors.size());
    // The remainder of a negative number is negative in C++, hence the added count: with 7 rows,
    // index 0 gives -1, then 6.
    return ((index - 1) % count + count) % count;
}

}  // namespace cantelo
