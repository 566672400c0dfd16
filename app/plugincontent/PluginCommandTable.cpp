#include "app/plugincontent/PluginCommandTable.h"

#include "app/songeditor/PluginStatus.h"
#include "app/songeditor/SongEditorCommandIDs.h"

namespace PluginCommandTable {

namespace {

constexpr int kNone = 0;
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::commandModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;
constexpr int kHidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
// The full-stop character key, not the numeric keypad's.
constexpr int kFullStop = 0x2E;

const char* const kNote = NEEDS_TRANS("Note");
const char* const kPanel = NEEDS_TRANS("Panel");
const char* const kEditMode = NEEDS_TRANS("Edit Mode");
const char* const kEditTool = NEEDS_TRANS("Edit Tool");
const char* const kGeneral = NEEDS_TRANS("General");
const char* const kTransport = NEEDS_TRANS("Transport");

// A command of the note area without keys.
CommandRow NoteRow(juce::CommandID id, const char* name) { return {id, name, kNote, 0, {}}; }

// The note marks and the panels.
std::vector<CommandRow> NoteAndPanelRows() {
    namespace Id = SongEditorCommandIDs;
    using K = juce::KeyPress;
    return {
        {Id::SetSlur, NEEDS_TRANS("Set Slur"), kNote, 0, {{'r', kCtrl}}},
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
        {Id::ShowHideGlobalParameterPanel, NEEDS_TRANS("Show/Hide Global Parameter Panel"), kPanel, 0, {{'g', kAlt}}},
        {Id::ShowHidePropertyPanel, NEEDS_TRANS("Show/Hide Property Panel"), kPanel, 0, {{'p', kAlt}}},
        {Id::ShowHideTempoPanel, NEEDS_TRANS("Show/Hide Tempo Panel"), kPanel, 0, {{'t', kAlt}}},
        {Id::ShowHideTimeSignaturePanel, NEEDS_TRANS("Show/Hide Time Signature Panel"), kPanel, 0, {{'b', kAlt}}},
        {Id::ShowHideKeySignaturePanel, NEEDS_TRANS("Show/Hide Key Signature Panel"), kPanel, 0, {{'k', kAlt}}},
        {Id::ShowHideDynamicsPanel, NEEDS_TRANS("Show/Hide Dynamics Panel"), kPanel, 0, {{'d', kAlt}}},
    };
}

// Moving and selecting notes, measures, edit modes and tools, zoom and quantize.
std::vector<CommandRow> EditingRows() {
    namespace Id = SongEditorCommandIDs;
    using K = juce::KeyPress;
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
        {Id::SelectAllBeforeSelectedNote, NEEDS_TRANS("Select all before selected note"), kNote, 0,
         {{K::homeKey, kShift}}},
        {Id::SelectAllAfterSelectedNote, NEEDS_TRANS("Select all after selected note"), kNote, 0,
         {{K::endKey, kShift}}},
        NoteRow(Id::EnterPhonemeEdit, NEEDS_TRANS("Enter Phoneme Edit")),
        {Id::InsertMeasure, NEEDS_TRANS("Insert Measure"), kNote, 0, {{K::insertKey, kNone}}},
        NoteRow(Id::InsertMeasures, NEEDS_TRANS("Insert Measures")),
        NoteRow(Id::DeleteMeasure, NEEDS_TRANS("Delete Measure")),
        NoteRow(Id::DeleteMeasures, NEEDS_TRANS("Delete Measures")),
        {Id::MoveEditingNoteToNext, NEEDS_TRANS("Move Editing Note to Next"), kNote, kHidden, {{K::tabKey, kNone}}},
        {Id::MoveEditingNoteToPrevious, NEEDS_TRANS("Move Editing Note to Prev"), kNote, kHidden,
         {{K::tabKey, kShift}}},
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
        {Id::ZoomInHorizontal, NEEDS_TRANS("Zoom In Horizontal"), kPanel, 0, {{'h', kNone}}},
        {Id::ZoomOutHorizontal, NEEDS_TRANS("Zoom Out Horizontal"), kPanel, 0, {{'g', kNone}}},
        {Id::ZoomInVertical, NEEDS_TRANS("Zoom In Vertical"), kPanel, 0, {{'h', kShift}}},
        {Id::ZoomOutVertical, NEEDS_TRANS("Zoom Out Vertical"), kPanel, 0, {{'g', kShift}}},
        {Id::SelectNextQuantize, NEEDS_TRANS("Select Next Quantize"), kNote, 0, {{'q', kAlt}}},
        {Id::SelectPreviousQuantize, NEEDS_TRANS("Select Prev Quantize"), kNote, 0, {{'q', kShift | kAlt}}},
    };
}

// The transport and the edit commands.
std::vector<CommandRow> TransportAndEditRows() {
    namespace Id = SongEditorCommandIDs;
    namespace Std = juce::StandardApplicationCommandIDs;
    using K = juce::KeyPress;
    return {
        {Play, NEEDS_TRANS("Play"), kTransport, 0, {{K::spaceKey, kNone}}},
        {Stop, NEEDS_TRANS("Stop"), kTransport, 0, {{K::numberPad0, kNone}}},
        {ReturnToZero, NEEDS_TRANS("Return to Zero"), kTransport, 0, {{kFullStop, kNone}}},
        {Id::SwitchTempoSync, NEEDS_TRANS("Switch Tempo Sync"), kTransport, kHidden, {}},
        {Std::del, NEEDS_TRANS("Delete"), kNote, kHidden, {{K::deleteKey, kNone}, {K::backspaceKey, kNone}}},
        {Std::cut, NEEDS_TRANS("Cut"), kNote, kHidden, {{'x', kCtrl}}},
        {Std::copy, NEEDS_TRANS("Copy"), kNote, kHidden, {{'c', kCtrl}}},
        {Std::paste, NEEDS_TRANS("Paste"), kNote, kHidden, {{'v', kCtrl}}},
        NoteRow(Id::PasteOnlyLyrics, NEEDS_TRANS("Paste only Lyrics")),
        {Std::selectAll, NEEDS_TRANS("Select All"), kNote, kHidden, {{'a', kCtrl}}},
        {Std::deselectAll, NEEDS_TRANS("Deselect All"), kNote, kHidden, {{K::escapeKey, kNone}}},
        {Std::undo, NEEDS_TRANS("Undo"), kGeneral, 0, {{'z', kCtrl}}},
        {Std::redo, NEEDS_TRANS("Redo"), kGeneral, 0, {{'y', kCtrl}}},
    };
}

// The singing expressions, the phoneme commands and the return to the start position.
std::vector<CommandRow> ExpressionRows() {
    namespace Id = SongEditorCommandIDs;
    std::vector<CommandRow> rows;
    const char* const voiceMarks[] = {
        NEEDS_TRANS("Set Breathy"),       NEEDS_TRANS("Unset Breathy"),    NEEDS_TRANS("Set Edge Voice"),
        NEEDS_TRANS("Unset Edge Voice"),  NEEDS_TRANS("Set Exhale"),       NEEDS_TRANS("Unset Exhale"),
        NEEDS_TRANS("Set Head Fall"),     NEEDS_TRANS("Unset Head Fall"),  NEEDS_TRANS("Set Pitch Flip Up"),
        NEEDS_TRANS("Unset Pitch Flip Up"), NEEDS_TRANS("Set Raspy"),      NEEDS_TRANS("Unset Raspy"),
        NEEDS_TRANS("Set Rolled Rs"),     NEEDS_TRANS("Unset Rolled Rs"),  NEEDS_TRANS("Set Shakey"),
        NEEDS_TRANS("Unset Shakey"),      NEEDS_TRANS("Set Soft"),         NEEDS_TRANS("Unset Soft"),
        NEEDS_TRANS("Set Strained"),      NEEDS_TRANS("Unset Strained"),   NEEDS_TRANS("Set Tail Fall"),
        NEEDS_TRANS("Unset Tail Fall"),   NEEDS_TRANS("Set Weary"),        NEEDS_TRANS("Unset Weary"),
        NEEDS_TRANS("Set Whisper"),       NEEDS_TRANS("Unset Whisper")};
    juce::CommandID id = Id::SetBreathy;
    for (const char* name : voiceMarks) rows.push_back(NoteRow(id++, name));
    for (const CommandRow& row : {NoteRow(Id::SetEdgeEnd, NEEDS_TRANS("Set Edge End")),
                                  NoteRow(Id::UnsetEdgeEnd, NEEDS_TRANS("Unset Edge End")),
                                  NoteRow(Id::SetCuteVoice, NEEDS_TRANS("Set Cute Voice")),
                                  NoteRow(Id::UnsetCuteVoice, NEEDS_TRANS("Unset Cute Voice")),
                                  NoteRow(Id::SetChest, NEEDS_TRANS("Set Chest")),
                                  NoteRow(Id::UnsetChest, NEEDS_TRANS("Unset Chest")),
                                  NoteRow(Id::VowelTimingCorrection, NEEDS_TRANS("Vowel Timing Correction")),
                                  NoteRow(Id::ResetPhoneme, NEEDS_TRANS("Reset phoneme")),
                                  NoteRow(Id::ParseAsRomaji, NEEDS_TRANS("Parse as Romaji")),
                                  CommandRow{ReturnToStartPosition, NEEDS_TRANS("Return to Start Position when Stopped"),
                                             kTransport, 0, {}}})
        rows.push_back(row);
    return rows;
}

std::vector<CommandRow> BuildTable() {
    std::vector<CommandRow> rows;
    for (auto part : {NoteAndPanelRows(), EditingRows(), TransportAndEditRows(), ExpressionRows()})
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

bool NeedsStoppedTransport(juce::CommandID id) {
    namespace Id = SongEditorCommandIDs;
    return id == Id::InsertMeasure || id == Id::InsertMeasures || id == Id::DeleteMeasure || id == Id::DeleteMeasures;
}

// The commands that change the song or its selection; a running recording owns the song.
bool EditsTheSong(juce::CommandID id) {
    namespace Id = SongEditorCommandIDs;
    namespace Std = juce::StandardApplicationCommandIDs;
    const auto within = [id](juce::CommandID first, juce::CommandID last) { return id >= first && id <= last; };
    return within(Id::SetSlur, Id::Quantize) || within(Id::MoveUp, Id::SelectSeriesLeft) ||
           within(Id::UnsetSlur, Id::PasteOnlyLyrics) || id == Id::ChangeTuningPitch ||
           within(Id::SelectFirstNote, Id::VowelTimingCorrection) || id == Id::EnterPhonemeEdit ||
           within(Id::SetEdgeEnd, Id::UnsetEdgeEnd) || within(Id::SetCuteVoice, Id::UnsetCuteVoice) ||
           within(Id::ResetPhoneme, Id::ParseAsRomaji) || within(Id::SetChest, Id::SelectPreviousNote) ||
           within(Std::del, Std::deselectAll);
}

bool IsTransportKeyCommand(juce::CommandID id) { return id == Play || id == Stop || id == ReturnToZero; }

void FillUndoDescription(juce::CommandID id, juce::ApplicationCommandInfo& info, const juce::UndoManager* undo) {
    const bool redo = id == juce::StandardApplicationCommandIDs::redo;
    juce::String name;
    if (undo != nullptr) name = redo ? undo->getRedoDescription() : undo->getUndoDescription();
    info.description = TRANS(name.isNotEmpty() ? name : juce::String(redo ? "Redo" : "Undo"));
}

}  // namespace

const std::vector<CommandRow>& All() {
    static const std::vector<CommandRow> rows = BuildTable();
    return rows;
}

juce::Array<juce::CommandID> AllIds() {
    juce::Array<juce::CommandID> ids;
    for (const CommandRow& row : All()) ids.add(row.id);
    return ids;
}

const CommandRow* Find(juce::CommandID id) {
    for (const CommandRow& row : All())
        if (row.id == id) return &row;
    return nullptr;
}

void FillInfo(juce::CommandID id, juce::ApplicationCommandInfo& info, const Context& context) {
    namespace Id = SongEditorCommandIDs;
    namespace Std = juce::StandardApplicationCommandIDs;
    const CommandRow* row = Find(id);
    if (row == nullptr) return;
    if (context.araView && IsTransportKeyCommand(id)) {
        CommandRow shifted = *row;
        shifted.keys[0].modifiers |= kShift;
        FillCommandRowInfo(shifted, info);
    } else {
        FillCommandRowInfo(*row, info);
    }
    if (context.playState) {
        const int state = *context.playState;
        if (NeedsStoppedTransport(id)) info.setActive(state == PluginStatus::kStopped);
        if (id == Id::ResetPhoneme || id == Id::ParseAsRomaji) info.setActive(state != PluginStatus::kRecording);
        if (context.locksEditsWhileRecording && EditsTheSong(id)) info.setActive(state != PluginStatus::kRecording);
    }
    if (id == Id::SwitchTempoSync && context.hasMusicalContext) info.setActive(*context.hasMusicalContext);
    if (id == Id::MoveEditingNoteToNext || id == Id::MoveEditingNoteToPrevious) info.setActive(context.noteAreaFocused);
    if (const int mode = Id::EditModeOfCommand(id); mode != 0 && context.editMode)
        info.setTicked(*context.editMode == mode);
    if (const int tool = Id::EditToolOfCommand(id); tool >= 0 && context.editTool)
        info.setTicked(*context.editTool == tool);
    if (id == ReturnToStartPosition) info.setTicked(context.returnToStartPosition);
    if (id == Std::undo || id == Std::redo) FillUndoDescription(id, info, context.undoManager);
}

}  // namespace PluginCommandTable
