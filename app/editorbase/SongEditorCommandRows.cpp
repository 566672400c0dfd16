/*
 * Builds the shared parts of the song editors' command tables as lists of rows, with an
 * identifier, a name, a category, flags and default keys in each. Every function returns a fresh
 * vector and keeps no state, so a table can join the groups in its own order. Names and categories
 * are marked for translation but stay in their source language here. The order inside a group is
 * its registration order, so moving a row changes the table that receives it.
 */
#include "app/editorbase/SongEditorCommandRows.h"

#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace SongEditorCommandRows {

// NEEDS_TRANS marks a literal for translation and returns it unchanged, so these can be set up
// before any translation is loaded. The extern declarations in the header give them external
// linkage, which a const object at namespace scope would otherwise lack.
const char* const kNote = NEEDS_TRANS("Note");
const char* const kPanel = NEEDS_TRANS("Panel");
const char* const kGeneral = NEEDS_TRANS("General");
const char* const kTransport = NEEDS_TRANS("Transport");

namespace {

namespace Id = SongEditorCommandIDs;
using K = juce::KeyPress;

const char* const kEditMode = NEEDS_TRANS("Edit Mode");
const char* const kEditTool = NEEDS_TRANS("Edit Tool");

// Expects a letter from 'a' to 'z': with Upper, 'r' becomes 114 - 97 + 65 = 82, which is 'R'.
// Digits and special keys must not pass through here, since the subtraction would turn them into
// other codes.
int Letter(char lower, Letters letters) {
    return letters == Letters::Upper ? lower - 'a' + 'A' : lower;
}

}  // namespace

// Fills in the note category, zero flags and an empty key list, so a row that needs a key, another
// category or the hidden flag has to be written out in full.
CommandRow NoteRow(juce::CommandID id, const char* name) {
    return {id, name, kNote, 0, {}};
}

std::vector<CommandRow> NoteAndPanelRows(Letters letters) {
    // Letter keys go through this helper so that one argument sets the case for the whole group;
    // F8 is a key code and is used as it is.
    const auto key = [letters](char lower) { return Letter(lower, letters); };
    // The panel toggles combine a letter with Alt, which leaves the same letters free for other
    // uses: G with Alt shows or hides a panel here, while G alone and G with Shift zoom out in
    // ZoomAndQuantizeRows.
    return {
        {Id::SetSlur, NEEDS_TRANS("Set Slur"), kNote, 0, {{key('r'), kCtrl}}},
        NoteRow(Id::UnsetSlur, NEEDS_TRANS("Unset Slur")),
        NoteRow(Id::SetAccent, NEEDS_TRANS("Set Accent")),
        NoteRow(Id::UnsetAccent, NEEDS_TRANS("Unset Accent")),
        NoteRow(Id::SetStaccato, NEEDS_TRANS("Set Staccato")),
        NoteRow(Id::UnsetStaccato, NEEDS_TRANS("Unset Staccato")),
        NoteRow(Id::SetBreath, NEEDS_TRANS("Set Breath")),
        NoteRow(Id::UnsetBreath, NEEDS_TRANS("Unset Breath")),
        NoteRow(Id::SetFalsetto, NEEDS_TRANS("Set Falsetto")),
        NoteRow(Id::UnsetFalsetto, NEEDS_TRANS("Unset Falsetto")),
        {Id::BatchLyricEntry, NEEDS_TRANS("Batch lyric entry"), kPanel, 0, {{K::F8Key, kNone}}},
        NoteRow(Id::Quantize, NEEDS_TRANS("Quantize")),
        {Id::Property, NEEDS_TRANS("Property"), kPanel, 0, {}},
        {Id::ChangeTuningPitch, NEEDS_TRANS("Change Tuning Pitch"), kPanel, kHidden, {}},
        {Id::ShowHideGlobalParameterPanel,
         NEEDS_TRANS("Show/Hide Global Parameter Panel"),
         kPanel,
         0,
         {{key('g'), kAlt}}},
        {Id::ShowHidePropertyPanel, NEEDS_TRANS("Show/Hide Property Panel"), kPanel, 0, {{key('p'), kAlt}}},
        {Id::ShowHideTempoPanel, NEEDS_TRANS("Show/Hide Tempo Panel"), kPanel, 0, {{key('t'), kAlt}}},
        {Id::ShowHideTimeSignaturePanel, NEEDS_TRANS("Show/Hide Time Signature Panel"), kPanel, 0, {{key('b'), kAlt}}},
        {Id::ShowHideKeySignaturePanel, NEEDS_TRANS("Show/Hide Key Signature Panel"), kPanel, 0, {{key('k'), kAlt}}},
        {Id::ShowHideDynamicsPanel, NEEDS_TRANS("Show/Hide Dynamics Panel"), kPanel, 0, {{key('d'), kAlt}}},
    };
}

// Shift changes the reach of a key: Up moves by a step and Shift+Up by an octave, while Home
// selects the first note and Shift+Home everything before the selected one. On Left and Right it
// changes the action itself, from moving notes to selecting a series.
std::vector<CommandRow> NoteSelectionRows() {
    return {
        {Id::MoveUp, NEEDS_TRANS("Move Up"), kNote, 0, {{K::upKey, kNone}}},
        {Id::MoveDown, NEEDS_TRANS("Move Down"), kNote, 0, {{K::downKey, kNone}}},
        {Id::MoveLeft, NEEDS_TRANS("Move Left"), kNote, 0, {{K::leftKey, kNone}}},
        {Id::MoveRight, NEEDS_TRANS("Move Right"), kNote, 0, {{K::rightKey, kNone}}},
        {Id::MoveUpAnOctave, NEEDS_TRANS("Move up an octave"), kNote, 0, {{K::upKey, kShift}}},
        {Id::MoveDownAnOctave, NEEDS_TRANS("Move down an octave"), kNote, 0, {{K::downKey, kShift}}},
        {Id::SelectSeriesRight, NEEDS_TRANS("Select a series of notes (right)"), kNote, 0, {{K::rightKey, kShift}}},
        {Id::SelectSeriesLeft, NEEDS_TRANS("Select a series of notes (left)"), kNote, 0, {{K::leftKey, kShift}}},
        {Id::SelectFirstNote, NEEDS_TRANS("Select first note"), kNote, 0, {{K::homeKey, kNone}}},
        {Id::SelectLastNote, NEEDS_TRANS("Select last note"), kNote, 0, {{K::endKey, kNone}}},
        NoteRow(Id::SelectNextNote, NEEDS_TRANS("Select next note")),
        NoteRow(Id::SelectPreviousNote, NEEDS_TRANS("Select previous note")),
        {Id::SelectAllBeforeSelectedNote,
         NEEDS_TRANS("Select all before selected note"),
         kNote,
         0,
         {{K::homeKey, kShift}}},
        {Id::SelectAllAfterSelectedNote,
         NEEDS_TRANS("Select all after selected note"),
         kNote,
         0,
         {{K::endKey, kShift}}},
        NoteRow(Id::EnterPhonemeEdit, NEEDS_TRANS("Enter Phoneme Edit")),
    };
}

// Insert is the one default key in this group; the plural commands and both deletions start
// without one.
std::vector<CommandRow> MeasureRows() {
    return {
        {Id::InsertMeasure, NEEDS_TRANS("Insert Measure"), kNote, 0, {{K::insertKey, kNone}}},
        NoteRow(Id::InsertMeasures, NEEDS_TRANS("Insert Measures")),
        NoteRow(Id::DeleteMeasure, NEEDS_TRANS("Delete Measure")),
        NoteRow(Id::DeleteMeasures, NEEDS_TRANS("Delete Measures")),
    };
}

// Both rows carry kHidden, which keeps them out of the key editor although they have default keys.
// Tab is also used in ModeAndToolRows, but there together with Ctrl, so the key presses differ.
std::vector<CommandRow> EditingNoteRows() {
    return {
        {Id::MoveEditingNoteToNext, NEEDS_TRANS("Move Editing Note to Next"), kNote, kHidden, {{K::tabKey, kNone}}},
        {Id::MoveEditingNoteToPrevious,
         NEEDS_TRANS("Move Editing Note to Prev"),
         kNote,
         kHidden,
         {{K::tabKey, kShift}}},
    };
}

// The digits serve twice: alone, 1 to 7 choose the edit mode, and with kCtrl, 1 to 6 choose the
// tool. The tools stand in the order of the codes EditToolIconSvg takes, but the keys count from
// one, so the eraser with code 4 has the digit 5. kCtrl is JUCE's command modifier, which means
// the Command key on macOS and Ctrl elsewhere.
std::vector<CommandRow> ModeAndToolRows() {
    return {
        {Id::EditScore, NEEDS_TRANS("Edit Score"), kEditMode, 0, {{'1', kNone}}},
        {Id::EditTiming, NEEDS_TRANS("Edit Timing"), kEditMode, 0, {{'2', kNone}}},
        {Id::EditVolume, NEEDS_TRANS("Edit Volume"), kEditMode, 0, {{'3', kNone}}},
        {Id::EditPitch, NEEDS_TRANS("Edit Pitch"), kEditMode, 0, {{'4', kNone}}},
        {Id::EditVibrato, NEEDS_TRANS("Edit Vibrato"), kEditMode, 0, {{'5', kNone}}},
        {Id::EditAlphaDetails, NEEDS_TRANS("Edit Alpha Details"), kEditMode, 0, {{'6', kNone}}},
        {Id::EditHuskiness, NEEDS_TRANS("Edit Huskiness"), kEditMode, 0, {{'7', kNone}}},
        {Id::SelectionTool, NEEDS_TRANS("Selection Tool"), kEditTool, 0, {{'1', kCtrl}}},
        {Id::BulkSelectionTool, NEEDS_TRANS("Bulk Selection Tool"), kEditTool, 0, {{'2', kCtrl}}},
        {Id::DrawTool, NEEDS_TRANS("Draw Tool"), kEditTool, 0, {{'3', kCtrl}}},
        {Id::LineTool, NEEDS_TRANS("Line Tool"), kEditTool, 0, {{'4', kCtrl}}},
        {Id::EraserTool, NEEDS_TRANS("Eraser Tool"), kEditTool, 0, {{'5', kCtrl}}},
        {Id::SplitAndJoinTool, NEEDS_TRANS("Split and Join Tool"), kEditTool, 0, {{'6', kCtrl}}},
        NoteRow(Id::AutoSplitEnglishLyrics, NEEDS_TRANS("Auto Split English Lyrics")),
        {Id::ShowNextTab, NEEDS_TRANS("Show Next Tab"), kPanel, 0, {{K::tabKey, kCtrl}}},
        {Id::ShowPreviousTab, NEEDS_TRANS("Show Previous Tab"), kPanel, 0, {{K::tabKey, kCtrl | kShift}}},
    };
}

// H zooms in and G zooms out, and adding Shift switches from the horizontal to the vertical axis.
// The quantize steps share Q with Alt, where Shift turns next into previous.
std::vector<CommandRow> ZoomAndQuantizeRows(Letters letters) {
    const auto key = [letters](char lower) { return Letter(lower, letters); };
    return {
        {Id::ZoomInHorizontal, NEEDS_TRANS("Zoom In Horizontal"), kPanel, 0, {{key('h'), kNone}}},
        {Id::ZoomOutHorizontal, NEEDS_TRANS("Zoom Out Horizontal"), kPanel, 0, {{key('g'), kNone}}},
        {Id::ZoomInVertical, NEEDS_TRANS("Zoom In Vertical"), kPanel, 0, {{key('h'), kShift}}},
        {Id::ZoomOutVertical, NEEDS_TRANS("Zoom Out Vertical"), kPanel, 0, {{key('g'), kShift}}},
        {Id::SelectNextQuantize, NEEDS_TRANS("Select Next Quantize"), kNote, 0, {{key('q'), kAlt}}},
        {Id::SelectPreviousQuantize, NEEDS_TRANS("Select Prev Quantize"), kNote, 0, {{key('q'), kShift | kAlt}}},
    };
}

// Returns 35 rows: 26 voice marks numbered by counting, then nine rows that name their
// identifiers.
std::vector<CommandRow> ExpressionRows() {
    std::vector<CommandRow> rows;
    const char* const voiceMarks[] = {
        NEEDS_TRANS("Set Breathy"),         NEEDS_TRANS("Unset Breathy"),   NEEDS_TRANS("Set Edge Voice"),
        NEEDS_TRANS("Unset Edge Voice"),    NEEDS_TRANS("Set Exhale"),      NEEDS_TRANS("Unset Exhale"),
        NEEDS_TRANS("Set Head Fall"),       NEEDS_TRANS("Unset Head Fall"), NEEDS_TRANS("Set Pitch Flip Up"),
        NEEDS_TRANS("Unset Pitch Flip Up"), NEEDS_TRANS("Set Raspy"),       NEEDS_TRANS("Unset Raspy"),
        NEEDS_TRANS("Set Rolled Rs"),       NEEDS_TRANS("Unset Rolled Rs"), NEEDS_TRANS("Set Shakey"),
        NEEDS_TRANS("Unset Shakey"),        NEEDS_TRANS("Set Soft"),        NEEDS_TRANS("Unset Soft"),
        NEEDS_TRANS("Set Strained"),        NEEDS_TRANS("Unset Strained"),  NEEDS_TRANS("Set Tail Fall"),
        NEEDS_TRANS("Unset Tail Fall"),     NEEDS_TRANS("Set Weary"),       NEEDS_TRANS("Unset Weary"),
        NEEDS_TRANS("Set Whisper"),         NEEDS_TRANS("Unset Whisper")};
    // The voice marks' identifiers run on from Set Breathy in this order.
    juce::CommandID id = Id::SetBreathy;
    // The identifier is the position in the array added to SetBreathy: Set Edge Voice gets
    // SetBreathy + 2 and Unset Whisper SetBreathy + 25. A name inserted, removed or moved without
    // the same change to the identifiers would attach the later names to the wrong commands.
    for (const char* name : voiceMarks) rows.push_back(NoteRow(id++, name));
    // These identifiers are written out, so their rows can be reordered without changing which
    // command a name belongs to.
    for (const CommandRow& row :
         {NoteRow(Id::SetEdgeEnd, NEEDS_TRANS("Set Edge End")),
          NoteRow(Id::UnsetEdgeEnd, NEEDS_TRANS("Unset Edge End")),
          NoteRow(Id::SetCuteVoice, NEEDS_TRANS("Set Cute Voice")),
          NoteRow(Id::UnsetCuteVoice, NEEDS_TRANS("Unset Cute Voice")), NoteRow(Id::SetChest, NEEDS_TRANS("Set Chest")),
          NoteRow(Id::UnsetChest, NEEDS_TRANS("Unset Chest")),
          NoteRow(Id::VowelTimingCorrection, NEEDS_TRANS("Vowel Timing Correction")),
          NoteRow(Id::ResetPhoneme, NEEDS_TRANS("Reset phoneme")),
          NoteRow(Id::ParseAsRomaji, NEEDS_TRANS("Parse as Romaji"))})
        rows.push_back(row);
    return rows;
}

}  // namespace SongEditorCommandRows

}  // namespace cantelo
