/*
 * Checks how the command table turns an id and a Context into JUCE command info: the registration
 * order, a sample of rows, and the parts of the info that vary with state. A test fills in a
 * Context by hand, InfoOf hands it to FillInfo with a fresh info, and IsActive and IsTicked read
 * the flags back. No window or command manager takes part. Fields that a test leaves alone keep
 * their defaults, which stand for nothing being bound.
 */
#include <gtest/gtest.h>

#include "app/plugincontent/PluginCommandTable.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

namespace Table = PluginCommandTable;
namespace Std = juce::StandardApplicationCommandIDs;

// The info is a snapshot of one moment, so a test that changes the state has to ask again. Without
// a context it shows the command with nothing bound.
juce::ApplicationCommandInfo InfoOf(juce::CommandID id, const Table::Context& context = {}) {
    juce::ApplicationCommandInfo info(id);
    Table::FillInfo(id, info, context);
    return info;
}

// JUCE flags the commands that are unavailable, not those that are available, so an info with no
// flags at all counts as active.
bool IsActive(const juce::ApplicationCommandInfo& info) {
    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

bool IsTicked(const juce::ApplicationCommandInfo& info) {
    return (info.flags & juce::ApplicationCommandInfo::isTicked) != 0;
}

}  // namespace

// The order counts here, since juce::Array equality goes element by element. It is not numeric: 52
// follows 1 directly, and 57, 58, 105 and 106 stand between 24 and 59. A new command has to be
// entered at its registered place, not at the end of the list.
TEST(PluginCommandTable, Holds112CommandsInRegistrationOrder) {
    juce::Array<juce::CommandID> expected{1, 52, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 55, 13, 56, 14, 15, 16, 54, 17,
                                          18, 19, 20, 21, 22, 23, 24, 57, 58, 105, 106, 59, 60, 89, 25, 26, 97, 98, 93,
                                          94};
    for (int id = 27; id <= 39; ++id) expected.add(id);
    expected.add(99);
    for (int id = 40; id <= 51; ++id) expected.add(id);
    // The element type is named because the list mixes JUCE's enumerators with the plain int 53,
    // and a bare braced list could not deduce one type from both.
    for (const int id : std::initializer_list<int>{Std::del, Std::cut, Std::copy, Std::paste, 53, Std::selectAll, Std::deselectAll, Std::undo,
                         Std::redo})
        expected.add(id);
    for (int id = 61; id <= 86; ++id) expected.add(id);
    for (const int id : {91, 92, 95, 96, 103, 104, 87, 100, 101, 102}) expected.add(id);
    // The pieces above add up to 41 + 13 + 1 + 12 + 9 + 26 + 10 = 112.
    EXPECT_EQ(expected.size(), Table::kNumCommands);
    EXPECT_EQ(Table::AllIds(), expected);
    // 88 and 90 are gaps in the numbering. Find answers an id without a row with a null pointer,
    // so its callers need to check the result.
    EXPECT_EQ(Table::Find(88), nullptr);
    EXPECT_EQ(Table::Find(90), nullptr);
}

// Samples each kind of row: no key, a plain key, one modifier, two modifiers, two keys, and hidden
// with or without a key.
TEST(PluginCommandTable, NamesCategoriesKeysAndFlagsAsRegistered) {
    using K = juce::KeyPress;
    const auto none = juce::ModifierKeys();
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    const auto alt = juce::ModifierKeys(juce::ModifierKeys::altModifier);
    struct Row {
        juce::CommandID id;
        const char* name;
        const char* category;
        std::vector<K> keys;
        bool hidden;
    };
    const Row rows[] = {
        {1, "Set Slur", "Note", {K('r', ctrl, 0)}, false},
        {9, "Unset Falsetto", "Note", {}, false},
        {10, "Batch lyric entry", "Panel", {K(K::F8Key)}, false},
        {13, "Show/Hide Global Parameter Panel", "Panel", {K('g', alt, 0)}, false},
        {16, "Show/Hide Key Signature Panel", "Panel", {K('k', alt, 0)}, false},
        {21, "Move up an octave", "Note", {K(K::upKey, shift, 0)}, false},
        {24, "Select a series of notes (left)", "Note", {K(K::leftKey, shift, 0)}, false},
        {25, "Insert Measure", "Note", {K(K::insertKey)}, false},
        {27, "Edit Score", "Edit Mode", {K('1')}, false},
        {33, "Edit Huskiness", "Edit Mode", {K('7')}, false},
        {34, "Selection Tool", "Edit Tool", {K('1', ctrl, 0)}, false},
        {39, "Split and Join Tool", "Edit Tool", {K('6', ctrl, 0)}, false},
        {41, "Show Previous Tab", "Panel", {K(K::tabKey, ctrl.withFlags(juce::ModifierKeys::shiftModifier), 0)}, false},
        {44, "Zoom In Vertical", "Panel", {K('h', shift, 0)}, false},
        {47, "Select Prev Quantize", "Note", {K('q', shift.withFlags(juce::ModifierKeys::altModifier), 0)}, false},
        {48, "Play", "Transport", {K(K::spaceKey)}, false},
        {49, "Stop", "Transport", {K(K::numberPad0)}, false},
        {50, "Return to Zero", "Transport", {K('.')}, false},
        {51, "Switch Tempo Sync", "Transport", {}, true},
        {55, "Change Tuning Pitch", "Panel", {}, true},
        {60, "Select all after selected note", "Note", {K(K::endKey, shift, 0)}, false},
        {86, "Unset Whisper", "Note", {}, false},
        {93, "Move Editing Note to Next", "Note", {K(K::tabKey)}, true},
        {94, "Move Editing Note to Prev", "Note", {K(K::tabKey, shift, 0)}, true},
        {102, "Return to Start Position when Stopped", "Transport", {}, false},
        {104, "Unset Chest", "Note", {}, false},
        {Std::del, "Delete", "Note", {K(K::deleteKey), K(K::backspaceKey)}, true},
        {Std::deselectAll, "Deselect All", "Note", {K(K::escapeKey)}, true},
        {Std::undo, "Undo", "General", {K('z', ctrl, 0)}, false},
        {Std::redo, "Redo", "General", {K('y', ctrl, 0)}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto info = InfoOf(row.id);
        EXPECT_EQ(info.shortName, row.name);
        EXPECT_EQ(info.description, row.name);
        EXPECT_EQ(info.categoryName, row.category);
        EXPECT_EQ((info.flags & juce::ApplicationCommandInfo::hiddenFromKeyEditor) != 0, row.hidden);
        // Stops on a wrong count, because juce::Array returns a default KeyPress for an index past
        // its end and the loop would then report misleading differences.
        ASSERT_EQ(info.defaultKeypresses.size(), static_cast<int>(row.keys.size()));
        for (size_t i = 0; i < row.keys.size(); ++i) {
            EXPECT_EQ(info.defaultKeypresses[static_cast<int>(i)], row.keys[i]) << i;
            // KeyPress equality takes a text character of 0 as matching any other, so the line
            // above would not notice one being set. This pins it to 0.
            EXPECT_EQ(info.defaultKeypresses[static_cast<int>(i)].getTextCharacter(), 0);
        }
    }
}

// Play, Stop and Return to Zero keep their key codes and gain Shift when araView is set. Comparing
// whole arrays also shows that the unshifted key does not remain as a second one.
TEST(PluginCommandTable, TheTransportKeysNeedShiftInAnAraView) {
    Table::Context ara;
    ara.araView = true;
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(InfoOf(48, ara).defaultKeypresses, juce::Array<juce::KeyPress>({juce::KeyPress(' ', shift, 0)}));
    EXPECT_EQ(InfoOf(49, ara).defaultKeypresses,
              juce::Array<juce::KeyPress>({juce::KeyPress(juce::KeyPress::numberPad0, shift, 0)}));
    EXPECT_EQ(InfoOf(50, ara).defaultKeypresses, juce::Array<juce::KeyPress>({juce::KeyPress('.', shift, 0)}));
    // Other keys are the same in both.
    EXPECT_EQ(InfoOf(25, ara).defaultKeypresses, InfoOf(25).defaultKeypresses);
}

// An empty optional is not the same as a known value: for 51 a musical context of false disables
// the command, while an empty one leaves it enabled.
TEST(PluginCommandTable, EnablingFollowsThePlayStateTheMusicalContextAndTheNoteArea) {
    struct Case {
        juce::CommandID id;
        std::optional<int> playState;
        std::optional<bool> musicalContext;
        bool noteAreaFocused;
        bool active;
    };
    // The measure commands 25, 26, 97 and 98 need a stopped transport or no play state at all. A
    // running transport does not disable everything, though: 101 stays active while playing and 48
    // even while recording.
    const Case cases[] = {
        {25, PluginStatus::kStopped, {}, false, true},
        {25, PluginStatus::kPlaying, {}, false, false},
        {26, PluginStatus::kPlayingFromEditor, {}, false, false},
        {97, PluginStatus::kRecording, {}, false, false},
        {98, PluginStatus::kStopped, {}, false, true},
        {25, {}, {}, false, true},  // no bound track: plain entry
        {100, PluginStatus::kRecording, {}, false, false},
        {101, PluginStatus::kPlaying, {}, false, true},
        {51, {}, false, false, false},
        {51, {}, true, false, true},
        {51, {}, {}, false, true},
        {93, {}, {}, false, false},
        {93, {}, {}, true, true},
        {94, {}, {}, true, true},
        {48, PluginStatus::kRecording, {}, false, true},
    };
    for (const Case& c : cases) {
        // -9 is only printed in failure messages, in place of an absent play state.
        SCOPED_TRACE(testing::Message() << c.id << " state " << c.playState.value_or(-9));
        Table::Context context;
        context.playState = c.playState;
        context.hasMusicalContext = c.musicalContext;
        context.noteAreaFocused = c.noteAreaFocused;
        EXPECT_EQ(IsActive(InfoOf(c.id, context)), c.active);
    }
}

TEST(PluginCommandTable, TicksFollowTheEditModeTheToolAndTheReturnSetting) {
    // Position i holds the mode value that ticks command 27 + i. The values do not rise with the
    // ids, so no fixed offset would do: 31 is ticked for 9, but 32 for 6.
    const int modes[] = {-1, 1, 7, 8, 9, 6, 12};
    for (int i = 0; i < 7; ++i) {
        Table::Context context;
        context.editMode = modes[i];
        for (int id = 27; id <= 33; ++id) EXPECT_EQ(IsTicked(InfoOf(id, context)), id == 27 + i) << id;
        EXPECT_FALSE(IsTicked(InfoOf(27 + i)));  // no content: not ticked
    }
    // Tools do map by an offset: tool 4 ticks 34 + 4 = 38, the Eraser Tool, and none of its five
    // neighbours.
    for (int tool = 0; tool <= 5; ++tool) {
        Table::Context context;
        context.editTool = tool;
        for (int id = 34; id <= 39; ++id) EXPECT_EQ(IsTicked(InfoOf(id, context)), id == 34 + tool) << id;
    }
    Table::Context on;
    on.returnToStartPosition = true;
    EXPECT_TRUE(IsTicked(InfoOf(102, on)));
    EXPECT_FALSE(IsTicked(InfoOf(102)));
}

TEST(PluginCommandTable, UndoAndRedoDescribeTheNextStep) {
    juce::UndoManager undo;
    Table::Context context;
    // The context only points to the manager, which is declared before it and so outlives it.
    context.undoManager = &undo;
    // An empty history has no step to describe, so the description falls back to the command's own
    // name.
    EXPECT_EQ(InfoOf(Std::undo, context).description, "Undo");
    EXPECT_EQ(InfoOf(Std::redo, context).description, "Redo");
    juce::ValueTree tree("T");
    // The transaction is named before the change, and setProperty records its action there because
    // it is given the manager. What changes in the tree does not matter.
    undo.beginNewTransaction("Change Note");
    tree.setProperty("a", 1, &undo);
    EXPECT_EQ(InfoOf(Std::undo, context).description, "Change Note");
    EXPECT_EQ(InfoOf(Std::undo, context).shortName, "Undo");
    EXPECT_EQ(InfoOf(Std::redo, context).description, "Redo");
    // Moves the only step from the undo side to the redo side, so Redo now carries its name and
    // Undo falls back to the plain one.
    undo.undo();
    EXPECT_EQ(InfoOf(Std::redo, context).description, "Change Note");
    EXPECT_EQ(InfoOf(Std::undo, context).description, "Undo");
    EXPECT_EQ(InfoOf(Std::undo).description, "Undo");
}

// Walks the whole table under two contexts that differ only in the play state. A command wrongly
// locked, or wrongly left open, therefore shows up by its name.
TEST(PluginCommandTable, TheInstrumentLocksEveryEditWhileARecordingRuns) {
    namespace Id = SongEditorCommandIDs;
    // The editing commands by number.
    const std::pair<int, int> lockedRanges[] = {{1, 11},   {17, 24},   {52, 53},   {55, 55},   {57, 87},
                                                {89, 89},  {91, 92},   {95, 96},   {100, 101}, {103, 106},
                                                {0x1002, 0x1007}};
    // Both ends of a range are included. The last range runs over JUCE's standard ids from delete
    // to deselectAll; undo and redo come right after it and so stay out.
    const auto isLockedId = [&lockedRanges](juce::CommandID id) {
        for (const auto& [first, last] : lockedRanges)
            if (id >= first && id <= last) return true;
        return false;
    };
    Table::Context recording;
    recording.locksEditsWhileRecording = true;
    recording.playState = PluginStatus::kRecording;
    // A musical context known to be absent disables Switch Tempo Sync whatever the play state,
    // which is why both expectations below exclude that command.
    recording.hasMusicalContext = false;
    // Copied after the lock and the musical context are set, so the lock is on here too and must
    // have no effect while merely playing.
    Table::Context playing = recording;
    playing.playState = PluginStatus::kPlaying;
    for (const CommandRow& row : Table::All()) {
        SCOPED_TRACE(row.shortName);
        const bool isLocked = isLockedId(row.id);
        const bool measures = row.id == Id::InsertMeasure || row.id == Id::InsertMeasures ||
                              row.id == Id::DeleteMeasure || row.id == Id::DeleteMeasures;
        const bool focus = row.id == Id::MoveEditingNoteToNext || row.id == Id::MoveEditingNoteToPrevious;
        // These two depend on the focus of the note area, which neither context sets, so they
        // would be disabled with or without the lock.
        if (focus) continue;
        // Set Slur (1) lies in the first range: off while recording, on while playing. Insert
        // Measure (25) is in no range but is off in both, because the transport is not stopped.
        const bool expectedWhileRecording = !isLocked && !measures && row.id != Id::SwitchTempoSync;
        EXPECT_EQ(IsActive(InfoOf(row.id, recording)), expectedWhileRecording);
        EXPECT_EQ(IsActive(InfoOf(row.id, playing)), !measures && row.id != Id::SwitchTempoSync);
    }
    // Zoom, edit modes and tools, Play, undo and redo stay.
    const juce::CommandID stay[] = {Id::ZoomInHorizontal, Id::EditPitch, Id::EraserTool, Table::Play, Std::undo, Std::redo};
    for (const juce::CommandID id : stay)
        EXPECT_TRUE(IsActive(InfoOf(id, recording))) << id;
    // The ARA plug-in's table keeps edits open while its status cannot record anyway.
    Table::Context ara = recording;
    // The play state of this copy is still kRecording, so the flag alone makes the difference.
    ara.locksEditsWhileRecording = false;
    EXPECT_TRUE(IsActive(InfoOf(Id::SetSlur, ara)));
}

}  // namespace cantelo
