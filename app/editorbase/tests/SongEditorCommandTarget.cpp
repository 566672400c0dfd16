/*
 * Gives the tests a command target that knows the song editor's commands and records what is
 * invoked. A table holds the id, names and default key of each command, and both the list of ids
 * and the command details are read from it. The constructor registers the table with the manager
 * and puts this object first in line. An invocation then ends in perform, which notes the id and
 * passes it to the test's own handler, if one is set.
 */
#include "app/editorbase/tests/SongEditorCommandTarget.h"

#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

// A key code of 0 means no default key, and the modifiers are then not used.
struct TargetCommandRow {
    juce::CommandID id;
    const char* name;
    const char* category;
    int keyCode;
    int modifiers;
};

constexpr int kNone = 0;
constexpr int kShift = juce::ModifierKeys::shiftModifier;
// JUCE's command modifier is Ctrl on Windows and Linux and the Command key on a Mac.
constexpr int kCtrl = juce::ModifierKeys::commandModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;

// Built at the first call and kept until the program ends without being changed, so the row
// pointers that FindRow hands out stay valid.
const std::vector<TargetCommandRow>& CommandRows() {
    namespace Id = SongEditorCommandIDs;
    // A key may come back with other modifiers: '1' alone is Edit Score, with kCtrl the Selection
    // Tool. The pair of key and modifiers has to stay unique among the rows, or two commands would
    // claim the same default key.
    static const std::vector<TargetCommandRow> rows{
        {Id::BatchLyricEntry, "Batch lyric entry", "Panel", juce::KeyPress::F8Key, kNone},
        {Id::Property, "Property", "Panel", 0, kNone},
        {Id::ShowHideGlobalParameterPanel, "Show/Hide Global Parameter Panel", "Panel", 'G', kAlt},
        {Id::ShowHideTempoPanel, "Show/Hide Tempo Panel", "Panel", 'T', kAlt},
        {Id::ShowHideTimeSignaturePanel, "Show/Hide Time Signature Panel", "Panel", 'B', kAlt},
        {Id::ShowHideKeySignaturePanel, "Show/Hide Key Signature Panel", "Panel", 'K', kAlt},
        {Id::MoveUp, "Move Up", "Note", juce::KeyPress::upKey, kNone},
        {Id::MoveDown, "Move Down", "Note", juce::KeyPress::downKey, kNone},
        {Id::MoveLeft, "Move Left", "Note", juce::KeyPress::leftKey, kNone},
        {Id::MoveRight, "Move Right", "Note", juce::KeyPress::rightKey, kNone},
        {Id::MoveUpAnOctave, "Move up an octave", "Note", juce::KeyPress::upKey, kShift},
        {Id::MoveDownAnOctave, "Move down an octave", "Note", juce::KeyPress::downKey, kShift},
        {Id::SelectSeriesRight, "Select a series of notes (right)", "Note", juce::KeyPress::rightKey, kShift},
        {Id::SelectSeriesLeft, "Select a series of notes (left)", "Note", juce::KeyPress::leftKey, kShift},
        {Id::InsertMeasure, "Insert Measure", "Note", juce::KeyPress::insertKey, kNone},
        {Id::InsertMeasures, "Insert Measures", "Note", 0, kNone},
        {Id::EditScore, "Edit Score", "Edit Mode", '1', kNone},
        {Id::EditTiming, "Edit Timing", "Edit Mode", '2', kNone},
        {Id::EditVolume, "Edit Volume", "Edit Mode", '3', kNone},
        {Id::EditPitch, "Edit Pitch", "Edit Mode", '4', kNone},
        {Id::EditVibrato, "Edit Vibrato", "Edit Mode", '5', kNone},
        {Id::EditAlphaDetails, "Edit Alpha Details", "Edit Mode", '6', kNone},
        {Id::EditHuskiness, "Edit Huskiness", "Edit Mode", '7', kNone},
        {Id::SelectionTool, "Selection Tool", "Edit Tool", '1', kCtrl},
        {Id::BulkSelectionTool, "Bulk Selection Tool", "Edit Tool", '2', kCtrl},
        {Id::DrawTool, "Draw Tool", "Edit Tool", '3', kCtrl},
        {Id::LineTool, "Line Tool", "Edit Tool", '4', kCtrl},
        {Id::EraserTool, "Eraser Tool", "Edit Tool", '5', kCtrl},
        {Id::SplitAndJoinTool, "Split and Join Tool", "Edit Tool", '6', kCtrl},
        {Id::ShowNextTab, "Show Next Tab", "Panel", juce::KeyPress::tabKey, kCtrl},
        {Id::ShowPreviousTab, "Show Previous Tab", "Panel", juce::KeyPress::tabKey, kCtrl | kShift},
        {Id::ZoomInHorizontal, "Zoom In Horizontal", "Panel", 'H', kNone},
        {Id::ZoomOutHorizontal, "Zoom Out Horizontal", "Panel", 'G', kNone},
        {Id::ZoomInVertical, "Zoom In Vertical", "Panel", 'H', kShift},
        {Id::ZoomOutVertical, "Zoom Out Vertical", "Panel", 'G', kShift},
        {Id::SelectNextQuantize, "Select Next Quantize", "Note", 'Q', kAlt},
        {Id::SelectPreviousQuantize, "Select Prev Quantize", "Note", 'Q', kAlt | kShift},
        {Id::PasteOnlyLyrics, "Paste only Lyrics", "Note", 0, kNone},
        {Id::ShowHideDynamicsPanel, "Show/Hide Dynamics Panel", "Panel", 'D', kAlt},
        {Id::ChangeTuningPitch, "Change Tuning Pitch", "Panel", 0, kNone},
        {Id::ShowHidePropertyPanel, "Show/Hide Property Panel", "Panel", 'P', kAlt},
        {Id::VowelTimingCorrection, "Vowel Timing Correction", "Note", 0, kNone},
        {Id::DeleteMeasure, "Delete Measure", "Note", 0, kNone},
        {Id::DeleteMeasures, "Delete Measures", "Note", 0, kNone},
        {Id::AutoSplitEnglishLyrics, "Auto Split English Lyrics", "Note", 0, kNone},
        {Id::Delete, "Delete", "Track", juce::KeyPress::deleteKey, kNone},
        {Id::Cut, "Cut", "Track", 0, kNone},
        {Id::Copy, "Copy", "Track", 0, kNone},
        {Id::Paste, "Paste", "Track", 0, kNone},
        {Id::SelectAll, "Select All", "Track", 0, kNone},
        {Id::DeselectAll, "Deselect All", "Track", 0, kNone},
    };
    return rows;
}

// Returns null for an id without a row; ids are compared one by one, and the first match wins.
const TargetCommandRow* FindRow(juce::CommandID id) {
    for (const auto& row : CommandRows())
        if (row.id == id) return &row;
    return nullptr;
}

}  // namespace

SongEditorCommandTarget::SongEditorCommandTarget() {
    // The manager calls back into getAllCommands and getCommandInfo during this call, so whatever
    // they read must be ready by now. Overrides in a class derived from this one would not be
    // reached from here.
    manager.registerAllCommandsForTarget(this);
    // Without a first target the manager would search from the focused component, and an
    // invocation might never reach this object.
    manager.setFirstCommandTarget(this);
}

SongEditorCommandTarget::~SongEditorCommandTarget() {
    // Takes the pointer to this object out of the manager before the object goes away.
    manager.setFirstCommandTarget(nullptr);
}

void SongEditorCommandTarget::getAllCommands(juce::Array<juce::CommandID>& ids) {
    for (const auto& row : CommandRows()) ids.add(row.id);
}

void SongEditorCommandTarget::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) {
    const TargetCommandRow* row = FindRow(id);
    // An unknown id leaves the info as the manager passed it in.
    if (row == nullptr) return;
    // Hides this one command from JUCE's key mapping editor; the others are listed there.
    const int flags =
        id == SongEditorCommandIDs::ChangeTuningPitch ? juce::ApplicationCommandInfo::hiddenFromKeyEditor : 0;
    // The short name stays untranslated while the description goes through the translation table,
    // with the same text as its key.
    info.setInfo(row->name, TRANS(row->name), row->category, flags);
    if (row->keyCode != 0) info.addDefaultKeypress(row->keyCode, juce::ModifierKeys(row->modifiers));
    const int mode = SongEditorCommandIDs::EditModeOfCommand(id);
    // The tick is worked out when the manager asks for the info, so a later change of mode or tool
    // shows at the next request. Zero stands for a command without an edit mode.
    if (mode != 0) info.setTicked(mode == currentEditMode);
    const int tool = SongEditorCommandIDs::EditToolOfCommand(id);
    // Tool 0 is a real tool, the selection, so here a negative number stands for none, unlike the
    // zero for modes.
    if (tool >= 0) info.setTicked(tool == currentEditTool);
}

bool SongEditorCommandTarget::perform(const InvocationInfo& info) {
    // Noted before the handler runs, so the handler already finds the id in the list.
    performed.add(info.commandID);
    if (onPerform) onPerform(info.commandID);
    // Tells the manager that the command was handled, also when no handler is set or the id has no
    // row.
    return true;
}

}  // namespace cantelo
