/*
 * Compares the whole command table, row by row, with a second copy written out by hand. The
 * expected list is joined from short pieces in id order, some spelled out and some numbered by
 * AddKeyless. The test asks the table for the info of each expected id under an empty context and
 * strikes that id off a list of the registered ones. A row missing on either side therefore fails,
 * and so does an id registered twice. The order of registration plays no part here.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/plugincontent/PluginCommandTable.h"

// Every row of the plug-in command table outside an ARA view, with nothing bound: its
// short name, category, default keys and whether the key editor hides it.

namespace cantelo {

namespace {

using Key = juce::KeyPress;

// One expected row. hidden defaults to false, so only the commands kept out of the key editor
// spell it out, such as 51 and 55.
struct ExpectedCommand {
    juce::CommandID id;
    const char* name;
    const char* category;
    std::vector<Key> keys;
    bool hidden = false;
};

// commandModifier is Ctrl on Windows and Linux and the Command key on macOS, so the same rows hold
// on each platform.
const juce::ModifierKeys kCtrl(juce::ModifierKeys::commandModifier);
const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kAlt(juce::ModifierKeys::altModifier);

// The last argument is the text character, left at 0. KeyPress equality ignores the text character
// when either side has 0, so these keys are compared by key code and modifiers alone.
Key Ctrl(int code) {
    return Key(code, kCtrl, 0);
}
Key Shift(int code) {
    return Key(code, kShift, 0);
}
Key Alt(int code) {
    return Key(code, kAlt, 0);
}

// Consecutive ids from first, one row each, in one category without keys.
void AddKeyless(std::vector<ExpectedCommand>& rows, juce::CommandID first, std::initializer_list<const char*> names,
                const char* category = "Note") {
    // first is a by-value copy that goes up with each row, so the position of a name fixes its id:
    // with first = 2 the third name, "Set Staccato", gets 4. A name put in the middle shifts the
    // ids of all names after it.
    for (const char* name : names) rows.push_back({first++, name, category, {}});
}

// The pieces must join without overlap, because the total is checked against the table's own
// count: 1 + 8 + 51 + 26 + 26 = 112 rows. The ids 88 and 90 have no row.
std::vector<ExpectedCommand> ExpectedCommands() {
    namespace Std = juce::StandardApplicationCommandIDs;
    std::vector<ExpectedCommand> rows = {{1, "Set Slur", "Note", {Ctrl('r')}}};
    // Eight names from 2 give the ids 2 to 9, which ends right before the block that starts at 10.
    AddKeyless(rows, 2,
               {"Set Accent", "Unset Accent", "Set Staccato", "Unset Staccato", "Set Breath", "Unset Breath",
                "Set Falsetto", "Unset Falsetto"});
    // Rows 41 and 47 need two modifiers. withFlags adds a flag to those already present, so 41 is
    // Ctrl+Shift+Tab and 47 is Shift+Alt+Q.
    const std::vector<ExpectedCommand> middle = {
        {10, "Batch lyric entry", "Panel", {Key(Key::F8Key)}},
        {11, "Quantize", "Note", {}},
        {12, "Property", "Panel", {}},
        {13, "Show/Hide Global Parameter Panel", "Panel", {Alt('g')}},
        {14, "Show/Hide Tempo Panel", "Panel", {Alt('t')}},
        {15, "Show/Hide Time Signature Panel", "Panel", {Alt('b')}},
        {16, "Show/Hide Key Signature Panel", "Panel", {Alt('k')}},
        {17, "Move Up", "Note", {Key(Key::upKey)}},
        {18, "Move Down", "Note", {Key(Key::downKey)}},
        {19, "Move Left", "Note", {Key(Key::leftKey)}},
        {20, "Move Right", "Note", {Key(Key::rightKey)}},
        {21, "Move up an octave", "Note", {Shift(Key::upKey)}},
        {22, "Move down an octave", "Note", {Shift(Key::downKey)}},
        {23, "Select a series of notes (right)", "Note", {Shift(Key::rightKey)}},
        {24, "Select a series of notes (left)", "Note", {Shift(Key::leftKey)}},
        {25, "Insert Measure", "Note", {Key(Key::insertKey)}},
        {26, "Insert Measures", "Note", {}},
        {27, "Edit Score", "Edit Mode", {Key('1')}},
        {28, "Edit Timing", "Edit Mode", {Key('2')}},
        {29, "Edit Volume", "Edit Mode", {Key('3')}},
        {30, "Edit Pitch", "Edit Mode", {Key('4')}},
        {31, "Edit Vibrato", "Edit Mode", {Key('5')}},
        {32, "Edit Alpha Details", "Edit Mode", {Key('6')}},
        {33, "Edit Huskiness", "Edit Mode", {Key('7')}},
        {34, "Selection Tool", "Edit Tool", {Ctrl('1')}},
        {35, "Bulk Selection Tool", "Edit Tool", {Ctrl('2')}},
        {36, "Draw Tool", "Edit Tool", {Ctrl('3')}},
        {37, "Line Tool", "Edit Tool", {Ctrl('4')}},
        {38, "Eraser Tool", "Edit Tool", {Ctrl('5')}},
        {39, "Split and Join Tool", "Edit Tool", {Ctrl('6')}},
        {40, "Show Next Tab", "Panel", {Ctrl(Key::tabKey)}},
        {41, "Show Previous Tab", "Panel", {Key(Key::tabKey, kCtrl.withFlags(kShift.getRawFlags()), 0)}},
        {42, "Zoom In Horizontal", "Panel", {Key('h')}},
        {43, "Zoom Out Horizontal", "Panel", {Key('g')}},
        {44, "Zoom In Vertical", "Panel", {Shift('h')}},
        {45, "Zoom Out Vertical", "Panel", {Shift('g')}},
        {46, "Select Next Quantize", "Note", {Alt('q')}},
        {47, "Select Prev Quantize", "Note", {Key('q', kShift.withFlags(kAlt.getRawFlags()), 0)}},
        {48, "Play", "Transport", {Key(Key::spaceKey)}},
        {49, "Stop", "Transport", {Key(Key::numberPad0)}},
        {50, "Return to Zero", "Transport", {Key('.')}},
        {51, "Switch Tempo Sync", "Transport", {}, true},
        {52, "Unset Slur", "Note", {}},
        {53, "Paste only Lyrics", "Note", {}},
        {54, "Show/Hide Dynamics Panel", "Panel", {Alt('d')}},
        {55, "Change Tuning Pitch", "Panel", {}, true},
        {56, "Show/Hide Property Panel", "Panel", {Alt('p')}},
        {57, "Select first note", "Note", {Key(Key::homeKey)}},
        {58, "Select last note", "Note", {Key(Key::endKey)}},
        {59, "Select all before selected note", "Note", {Shift(Key::homeKey)}},
        {60, "Select all after selected note", "Note", {Shift(Key::endKey)}},
    };
    rows.insert(rows.end(), middle.begin(), middle.end());
    // Twenty-six names from 61 give the ids 61 to 86, each Set at an odd id and its Unset at the
    // next even one. Dropping a single name would break that pairing for the rest of the run.
    AddKeyless(
        rows, 61,
        {"Set Breathy",   "Unset Breathy",   "Set Edge Voice",    "Unset Edge Voice",    "Set Exhale", "Unset Exhale",
         "Set Head Fall", "Unset Head Fall", "Set Pitch Flip Up", "Unset Pitch Flip Up", "Set Raspy",  "Unset Raspy",
         "Set Rolled Rs", "Unset Rolled Rs", "Set Shakey",        "Unset Shakey",        "Set Soft",   "Unset Soft",
         "Set Strained",  "Unset Strained",  "Set Tail Fall",     "Unset Tail Fall",     "Set Weary",  "Unset Weary",
         "Set Whisper",   "Unset Whisper"});
    // The ids are written out because this stretch has gaps at 88 and 90. Delete is the only row
    // with two keys, and their order counts.
    const std::vector<ExpectedCommand> last = {
        {87, "Vowel Timing Correction", "Note", {}},
        {89, "Enter Phoneme Edit", "Note", {}},
        {91, "Set Edge End", "Note", {}},
        {92, "Unset Edge End", "Note", {}},
        {93, "Move Editing Note to Next", "Note", {Key(Key::tabKey)}, true},
        {94, "Move Editing Note to Prev", "Note", {Shift(Key::tabKey)}, true},
        {95, "Set Cute Voice", "Note", {}},
        {96, "Unset Cute Voice", "Note", {}},
        {97, "Delete Measure", "Note", {}},
        {98, "Delete Measures", "Note", {}},
        {99, "Auto Split English Lyrics", "Note", {}},
        {100, "Reset phoneme", "Note", {}},
        {101, "Parse as Romaji", "Note", {}},
        {102, "Return to Start Position when Stopped", "Transport", {}},
        {103, "Set Chest", "Note", {}},
        {104, "Unset Chest", "Note", {}},
        {105, "Select next note", "Note", {}},
        {106, "Select previous note", "Note", {}},
        {Std::del, "Delete", "Note", {Key(Key::deleteKey), Key(Key::backspaceKey)}, true},
        {Std::cut, "Cut", "Note", {Ctrl('x')}, true},
        {Std::copy, "Copy", "Note", {Ctrl('c')}, true},
        {Std::paste, "Paste", "Note", {Ctrl('v')}, true},
        {Std::selectAll, "Select All", "Note", {Ctrl('a')}, true},
        {Std::deselectAll, "Deselect All", "Note", {Key(Key::escapeKey)}, true},
        {Std::undo, "Undo", "General", {Ctrl('z')}},
        {Std::redo, "Redo", "General", {Ctrl('y')}},
    };
    rows.insert(rows.end(), last.begin(), last.end());
    return rows;
}

}  // namespace

TEST(PluginCommandTable, EveryRowHasItsNameCategoryKeysAndFlags) {
    const std::vector<ExpectedCommand> rows = ExpectedCommands();
    // ASSERT ends the test at once when the counts differ, before the loop can report mismatches
    // that only follow from that.
    ASSERT_EQ(rows.size(), static_cast<size_t>(PluginCommandTable::kNumCommands));
    juce::Array<juce::CommandID> registered = PluginCommandTable::AllIds();
    for (const ExpectedCommand& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(registered.contains(row.id));
        // Takes out a single occurrence, so an id registered twice leaves one behind and fails the
        // isEmpty check after the loop.
        registered.removeFirstMatchingValue(row.id);
        // A new info starts with no flags set, so the flags tested below come from FillInfo.
        juce::ApplicationCommandInfo info(row.id);
        // An empty Context has no undo manager, so Undo and Redo are described by their plain
        // names and the description can be compared with the name as for any other row.
        PluginCommandTable::FillInfo(row.id, info, PluginCommandTable::Context{});
        EXPECT_EQ(info.shortName, row.name);
        EXPECT_EQ(info.description, row.name);
        EXPECT_EQ(info.categoryName, row.category);
        EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor) != 0, row.hidden);
        // Enabled but for the moves of the edited note, which need the note area's focus, and
        // not ticked but for the setting's command, which follows the setting.
        const bool needsNoteArea = row.id == 93 || row.id == 94;
        EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::isDisabled) != 0, needsNoteArea);
        if (row.id != PluginCommandTable::ReturnToStartPosition)
            EXPECT_EQ(info.flags & juce::ApplicationCommandInfo::isTicked, 0);
        // Array equality covers the number of keys, their order and their content, so a row with
        // {} demands that the command has no default key.
        EXPECT_EQ(info.defaultKeypresses, juce::Array<Key>(row.keys.data(), static_cast<int>(row.keys.size())));
    }
    EXPECT_TRUE(registered.isEmpty());  // no command the table does not list
}

}  // namespace cantelo
