#include "app/host/HostCommandTable.h"

#include "app/songeditor/SongEditorCommandIDs.h"

namespace HostCommandTable {

namespace {

constexpr int kNone = 0;
constexpr int kShift = juce::ModifierKeys::shiftModifier;
constexpr int kCtrl = juce::ModifierKeys::commandModifier;
constexpr int kAlt = juce::ModifierKeys::altModifier;
constexpr int kHidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
constexpr int kKeyUpDown = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;

// Plain character keys, not the numeric keypad's.
constexpr int kFullStop = 0x2E;
constexpr int kAsterisk = 0x2A;
constexpr int kSlash = 0x2F;
constexpr int kPlus = 0x2B;
constexpr int kMinus = 0x2D;

const char* const kNote = NEEDS_TRANS("Note");
const char* const kPanel = NEEDS_TRANS("Panel");
const char* const kEditMode = NEEDS_TRANS("Edit Mode");
const char* const kEditTool = NEEDS_TRANS("Edit Tool");
const char* const kGeneral = NEEDS_TRANS("General");
const char* const kTrack = NEEDS_TRANS("Track");
const char* const kTransport = NEEDS_TRANS("Transport");

// A mark command of the note area: no keys, no state.
Command Mark(juce::CommandID id, const char* name) {
    return {id, name, kNote, 0, {}};
}

// The edit, file and transport commands and the timeline's zoom.
std::vector<Command> EditAndTransportRows() {
    namespace Host = HostCommandIDs;
    namespace Std = juce::StandardApplicationCommandIDs;
    using K = juce::KeyPress;
    return {
        {Std::del, NEEDS_TRANS("Delete"), kTrack, kHidden, {{K::deleteKey, kNone}, {K::backspaceKey, kNone}}},
        {Std::cut, NEEDS_TRANS("Cut"), kTrack, kHidden, {{'X', kCtrl}}},
        {Std::copy, NEEDS_TRANS("Copy"), kTrack, kHidden, {{'C', kCtrl}}},
        {Std::paste, NEEDS_TRANS("Paste"), kTrack, kHidden, {{'V', kCtrl}}},
        {Std::selectAll, NEEDS_TRANS("Select All"), kTrack, kHidden, {{'A', kCtrl}}},
        {Std::deselectAll, NEEDS_TRANS("Deselect All"), kTrack, kHidden, {{K::escapeKey, kNone}}},
        {Std::undo, NEEDS_TRANS("Undo"), kGeneral, 0, {{'Z', kCtrl}}},
        {Std::redo, NEEDS_TRANS("Redo"), kGeneral, 0, {{'Y', kCtrl}}},
        {Host::Save, NEEDS_TRANS("Save"), kGeneral, kHidden, {{'S', kCtrl}}},
        {Host::SaveAs, NEEDS_TRANS("Save As"), kGeneral, kHidden, {{'S', kCtrl | kShift}}},
        {Host::NewProject, NEEDS_TRANS("New Project"), kGeneral, kHidden, {{'N', kCtrl}}},
        {Host::Open, NEEDS_TRANS("Open"), kGeneral, kHidden, {{'O', kCtrl}}},
        {Host::Play, NEEDS_TRANS("Play"), kTransport, 0, {{K::spaceKey, kNone}, {K::playKey, kNone}}},
        {Host::Stop, NEEDS_TRANS("Stop"), kTransport, 0, {{K::numberPad0, kNone}, {K::stopKey, kNone}}},
        {Host::ReturnToZero, NEEDS_TRANS("Return to Zero"), kTransport, 0, {{kFullStop, kNone}}},
        {Host::ReturnToStartPosition,
         NEEDS_TRANS("Return to Start Position when Stopped"),
         kTransport,
         0,
         {{kAsterisk, kNone}}},
        {Host::Loop, NEEDS_TRANS("Loop"), kTransport, 0, {{kSlash, kNone}}},
        {Host::Metronome, NEEDS_TRANS("Metronome"), kTransport, 0, {}},
        {Host::FastForward,
         NEEDS_TRANS("Fast Forward"),
         kTransport,
         kKeyUpDown,
         {{K::numberPadAdd, kNone}, {K::fastForwardKey, kNone}}},
        {Host::Rewind,
         NEEDS_TRANS("Rewind"),
         kTransport,
         kKeyUpDown,
         {{K::numberPadSubtract, kNone}, {K::rewindKey, kNone}}},
        {Host::MoveForwardOneMeasure, NEEDS_TRANS("Move forward 1 measure"), kTransport, 0, {{kPlus, kShift}}},
        {Host::MoveBackOneMeasure, NEEDS_TRANS("Move back 1 measure"), kTransport, 0, {{kMinus, kShift}}},
        {Host::ZoomInHorizontalOnTimeline, NEEDS_TRANS("Zoom In Horizontal on Timeline"), kPanel, 0, {}},
        {Host::ZoomOutHorizontalOnTimeline, NEEDS_TRANS("Zoom Out Horizontal on Timeline"), kPanel, 0, {}},
        {Host::ZoomInVerticalOnTimeline, NEEDS_TRANS("Zoom In Vertical on Timeline"), kPanel, 0, {}},
        {Host::ZoomOutVerticalOnTimeline, NEEDS_TRANS("Zoom Out Vertical on Timeline"), kPanel, 0, {}},
    };
}

// The note marks, the panels and the note selection.
std::vector<Command> NoteAndPanelRows() {
    namespace Song = SongEditorCommandIDs;
    using K = juce::KeyPress;
    return {
        {Song::SetSlur, NEEDS_TRANS("Set Slur"), kNote, 0, {{'R', kCtrl}}},
        Mark(Song::UnsetSlur, NEEDS_TRANS("Unset Slur")),
        Mark(Song::SetAccent, NEEDS_TRANS("Set Accent")),
        Mark(Song::UnsetAccent, NEEDS_TRANS("Unset Accent")),
        Mark(Song::SetStaccato, NEEDS_TRANS("Set Staccato")),
        Mark(Song::UnsetStaccato, NEEDS_TRANS("Unset Staccato")),
        Mark(Song::SetBreath, NEEDS_TRANS("Set Breath")),
        Mark(Song::UnsetBreath, NEEDS_TRANS("Unset Breath")),
        Mark(Song::SetFalsetto, NEEDS_TRANS("Set Falsetto")),
        Mark(Song::UnsetFalsetto, NEEDS_TRANS("Unset Falsetto")),
        {Song::BatchLyricEntry, NEEDS_TRANS("Batch lyric entry"), kPanel, 0, {{K::F8Key, kNone}}},
        {Song::Quantize, NEEDS_TRANS("Quantize"), kNote, 0, {}},
        {Song::Property, NEEDS_TRANS("Property"), kPanel, 0, {}},
        {Song::ChangeTuningPitch, NEEDS_TRANS("Change Tuning Pitch"), kPanel, kHidden, {}},
        {Song::ShowHideGlobalParameterPanel, NEEDS_TRANS("Show/Hide Global Parameter Panel"), kPanel, 0, {{'G', kAlt}}},
        {Song::ShowHidePropertyPanel, NEEDS_TRANS("Show/Hide Property Panel"), kPanel, 0, {{'P', kAlt}}},
        {Song::ShowHideTempoPanel, NEEDS_TRANS("Show/Hide Tempo Panel"), kPanel, 0, {{'T', kAlt}}},
        {Song::ShowHideTimeSignaturePanel, NEEDS_TRANS("Show/Hide Time Signature Panel"), kPanel, 0, {{'B', kAlt}}},
        {Song::ShowHideKeySignaturePanel, NEEDS_TRANS("Show/Hide Key Signature Panel"), kPanel, 0, {{'K', kAlt}}},
        {Song::ShowHideDynamicsPanel, NEEDS_TRANS("Show/Hide Dynamics Panel"), kPanel, 0, {{'D', kAlt}}},
    };
}

// Moving and selecting notes, measures, edit modes and tools, zoom and
// quantize.
std::vector<Command> EditingRows() {
    namespace Song = SongEditorCommandIDs;
    using K = juce::KeyPress;
    return {
        {Song::MoveUp, NEEDS_TRANS("Move Up"), kNote, 0, {{K::upKey, kNone}}},
        {Song::MoveDown, NEEDS_TRANS("Move Down"), kNote, 0, {{K::downKey, kNone}}},
        {Song::MoveLeft, NEEDS_TRANS("Move Left"), kNote, 0, {{K::leftKey, kNone}}},
        {Song::MoveRight, NEEDS_TRANS("Move Right"), kNote, 0, {{K::rightKey, kNone}}},
        {Song::MoveUpAnOctave, NEEDS_TRANS("Move up an octave"), kNote, 0, {{K::upKey, kShift}}},
        {Song::MoveDownAnOctave, NEEDS_TRANS("Move down an octave"), kNote, 0, {{K::downKey, kShift}}},
        {Song::SelectSeriesRight, NEEDS_TRANS("Select a series of notes (right)"), kNote, 0, {{K::rightKey, kShift}}},
        {Song::SelectSeriesLeft, NEEDS_TRANS("Select a series of notes (left)"), kNote, 0, {{K::leftKey, kShift}}},
        {Song::SelectFirstNote, NEEDS_TRANS("Select first note"), kNote, 0, {{K::homeKey, kNone}}},
        {Song::SelectLastNote, NEEDS_TRANS("Select last note"), kNote, 0, {{K::endKey, kNone}}},
        {Song::SelectNextNote, NEEDS_TRANS("Select next note"), kNote, 0, {}},
        {Song::SelectPreviousNote, NEEDS_TRANS("Select previous note"), kNote, 0, {}},
        {Song::SelectAllBeforeSelectedNote,
         NEEDS_TRANS("Select all before selected note"),
         kNote,
         0,
         {{K::homeKey, kShift}}},
        {Song::SelectAllAfterSelectedNote,
         NEEDS_TRANS("Select all after selected note"),
         kNote,
         0,
         {{K::endKey, kShift}}},
        {Song::EnterPhonemeEdit, NEEDS_TRANS("Enter Phoneme Edit"), kNote, 0, {}},
        {Song::MoveEditingNoteToNext, NEEDS_TRANS("Move Editing Note to Next"), kNote, kHidden, {{K::tabKey, kNone}}},
        {Song::MoveEditingNoteToPrevious,
         NEEDS_TRANS("Move Editing Note to Prev"),
         kNote,
         kHidden,
         {{K::tabKey, kShift}}},
        {Song::InsertMeasure, NEEDS_TRANS("Insert Measure"), kNote, 0, {{K::insertKey, kNone}}},
        {Song::InsertMeasures, NEEDS_TRANS("Insert Measures"), kNote, 0, {}},
        {Song::DeleteMeasure, NEEDS_TRANS("Delete Measure"), kNote, 0, {}},
        {Song::DeleteMeasures, NEEDS_TRANS("Delete Measures"), kNote, 0, {}},
        {Song::EditScore, NEEDS_TRANS("Edit Score"), kEditMode, 0, {{'1', kNone}}},
        {Song::EditTiming, NEEDS_TRANS("Edit Timing"), kEditMode, 0, {{'2', kNone}}},
        {Song::EditVolume, NEEDS_TRANS("Edit Volume"), kEditMode, 0, {{'3', kNone}}},
        {Song::EditPitch, NEEDS_TRANS("Edit Pitch"), kEditMode, 0, {{'4', kNone}}},
        {Song::EditVibrato, NEEDS_TRANS("Edit Vibrato"), kEditMode, 0, {{'5', kNone}}},
        {Song::EditAlphaDetails, NEEDS_TRANS("Edit Alpha Details"), kEditMode, 0, {{'6', kNone}}},
        {Song::EditHuskiness, NEEDS_TRANS("Edit Huskiness"), kEditMode, 0, {{'7', kNone}}},
        {Song::SelectionTool, NEEDS_TRANS("Selection Tool"), kEditTool, 0, {{'1', kCtrl}}},
        {Song::BulkSelectionTool, NEEDS_TRANS("Bulk Selection Tool"), kEditTool, 0, {{'2', kCtrl}}},
        {Song::DrawTool, NEEDS_TRANS("Draw Tool"), kEditTool, 0, {{'3', kCtrl}}},
        {Song::LineTool, NEEDS_TRANS("Line Tool"), kEditTool, 0, {{'4', kCtrl}}},
        {Song::EraserTool, NEEDS_TRANS("Eraser Tool"), kEditTool, 0, {{'5', kCtrl}}},
        {Song::SplitAndJoinTool, NEEDS_TRANS("Split and Join Tool"), kEditTool, 0, {{'6', kCtrl}}},
        {Song::AutoSplitEnglishLyrics, NEEDS_TRANS("Auto Split English Lyrics"), kNote, 0, {}},
        {Song::ShowNextTab, NEEDS_TRANS("Show Next Tab"), kPanel, 0, {{K::tabKey, kCtrl}}},
        {Song::ShowPreviousTab, NEEDS_TRANS("Show Previous Tab"), kPanel, 0, {{K::tabKey, kCtrl | kShift}}},
        {Song::ZoomInHorizontal, NEEDS_TRANS("Zoom In Horizontal"), kPanel, 0, {{'H', kNone}}},
        {Song::ZoomOutHorizontal, NEEDS_TRANS("Zoom Out Horizontal"), kPanel, 0, {{'G', kNone}}},
        {Song::ZoomInVertical, NEEDS_TRANS("Zoom In Vertical"), kPanel, 0, {{'H', kShift}}},
        {Song::ZoomOutVertical, NEEDS_TRANS("Zoom Out Vertical"), kPanel, 0, {{'G', kShift}}},
        {Song::SelectNextQuantize, NEEDS_TRANS("Select Next Quantize"), kNote, 0, {{'Q', kAlt}}},
        {Song::SelectPreviousQuantize, NEEDS_TRANS("Select Prev Quantize"), kNote, 0, {{'Q', kAlt | kShift}}},
        {Song::PasteOnlyLyrics, NEEDS_TRANS("Paste only Lyrics"), kNote, 0, {}},
    };
}

// The singing expressions and the phoneme commands.
std::vector<Command> ExpressionRows() {
    namespace Song = SongEditorCommandIDs;
    return {
        Mark(Song::SetBreathy, NEEDS_TRANS("Set Breathy")),
        Mark(Song::UnsetBreathy, NEEDS_TRANS("Unset Breathy")),
        Mark(Song::SetEdgeVoice, NEEDS_TRANS("Set Edge Voice")),
        Mark(Song::UnsetEdgeVoice, NEEDS_TRANS("Unset Edge Voice")),
        Mark(Song::SetExhale, NEEDS_TRANS("Set Exhale")),
        Mark(Song::UnsetExhale, NEEDS_TRANS("Unset Exhale")),
        Mark(Song::SetHeadFall, NEEDS_TRANS("Set Head Fall")),
        Mark(Song::UnsetHeadFall, NEEDS_TRANS("Unset Head Fall")),
        Mark(Song::SetPitchFlipUp, NEEDS_TRANS("Set Pitch Flip Up")),
        Mark(Song::UnsetPitchFlipUp, NEEDS_TRANS("Unset Pitch Flip Up")),
        Mark(Song::SetRaspy, NEEDS_TRANS("Set Raspy")),
        Mark(Song::UnsetRaspy, NEEDS_TRANS("Unset Raspy")),
        Mark(Song::SetRolledRs, NEEDS_TRANS("Set Rolled Rs")),
        Mark(Song::UnsetRolledRs, NEEDS_TRANS("Unset Rolled Rs")),
        Mark(Song::SetShakey, NEEDS_TRANS("Set Shakey")),
        Mark(Song::UnsetShakey, NEEDS_TRANS("Unset Shakey")),
        Mark(Song::SetSoft, NEEDS_TRANS("Set Soft")),
        Mark(Song::UnsetSoft, NEEDS_TRANS("Unset Soft")),
        Mark(Song::SetStrained, NEEDS_TRANS("Set Strained")),
        Mark(Song::UnsetStrained, NEEDS_TRANS("Unset Strained")),
        Mark(Song::SetTailFall, NEEDS_TRANS("Set Tail Fall")),
        Mark(Song::UnsetTailFall, NEEDS_TRANS("Unset Tail Fall")),
        Mark(Song::SetWeary, NEEDS_TRANS("Set Weary")),
        Mark(Song::UnsetWeary, NEEDS_TRANS("Unset Weary")),
        Mark(Song::SetWhisper, NEEDS_TRANS("Set Whisper")),
        Mark(Song::UnsetWhisper, NEEDS_TRANS("Unset Whisper")),
        Mark(Song::SetEdgeEnd, NEEDS_TRANS("Set Edge End")),
        Mark(Song::UnsetEdgeEnd, NEEDS_TRANS("Unset Edge End")),
        Mark(Song::SetCuteVoice, NEEDS_TRANS("Set Cute Voice")),
        Mark(Song::UnsetCuteVoice, NEEDS_TRANS("Unset Cute Voice")),
        Mark(Song::SetChest, NEEDS_TRANS("Set Chest")),
        Mark(Song::UnsetChest, NEEDS_TRANS("Unset Chest")),
        {Song::VowelTimingCorrection, NEEDS_TRANS("Vowel Timing Correction"), kNote, 0, {}},
        {Song::ResetPhoneme, NEEDS_TRANS("Reset phoneme"), kNote, 0, {}},
        {Song::ParseAsRomaji, NEEDS_TRANS("Parse as Romaji"), kNote, 0, {}},
    };
}

std::vector<Command> BuildTable() {
    std::vector<Command> rows;
    for (auto part : {EditAndTransportRows(), NoteAndPanelRows(), EditingRows(), ExpressionRows()})
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

}  // namespace

const std::vector<Command>& All() {
    static const std::vector<Command> table = BuildTable();
    return table;
}

const Command* Find(juce::CommandID id) {
    for (const Command& row : All())
        if (row.id == id) return &row;
    return nullptr;
}

void FillStaticInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) {
    const Command* row = Find(id);
    if (row != nullptr) FillCommandRowInfo(*row, info);
}

bool IsHostCommand(juce::CommandID id) {
    return (id >= juce::StandardApplicationCommandIDs::del && id <= juce::StandardApplicationCommandIDs::redo) ||
           (id >= HostCommandIDs::Save && id <= HostCommandIDs::Metronome);
}

}  // namespace HostCommandTable
