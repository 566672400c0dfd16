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

const char* const kNote = "Note";
const char* const kPanel = "Panel";
const char* const kEditMode = "Edit Mode";
const char* const kEditTool = "Edit Tool";
const char* const kGeneral = "General";
const char* const kTrack = "Track";
const char* const kTransport = "Transport";

// A mark command of the note area: no keys, no state.
Command Mark(juce::CommandID id, const char* name) { return {id, name, kNote, 0, {}}; }

std::vector<Command> BuildTable() {
    namespace Host = HostCommandIDs;
    namespace Song = SongEditorCommandIDs;
    namespace Std = juce::StandardApplicationCommandIDs;
    using K = juce::KeyPress;
    std::vector<Command> rows{
        {Std::del, "Delete", kTrack, kHidden, {{K::deleteKey, kNone}, {K::backspaceKey, kNone}}},
        {Std::cut, "Cut", kTrack, kHidden, {{'X', kCtrl}}},
        {Std::copy, "Copy", kTrack, kHidden, {{'C', kCtrl}}},
        {Std::paste, "Paste", kTrack, kHidden, {{'V', kCtrl}}},
        {Std::selectAll, "Select All", kTrack, kHidden, {{'A', kCtrl}}},
        {Std::deselectAll, "Deselect All", kTrack, kHidden, {{K::escapeKey, kNone}}},
        {Std::undo, "Undo", kGeneral, 0, {{'Z', kCtrl}}},
        {Std::redo, "Redo", kGeneral, 0, {{'Y', kCtrl}}},
        {Host::Save, "Save", kGeneral, kHidden, {{'S', kCtrl}}},
        {Host::SaveAs, "Save As", kGeneral, kHidden, {{'S', kCtrl | kShift}}},
        {Host::NewProject, "New Project", kGeneral, kHidden, {{'N', kCtrl}}},
        {Host::Open, "Open", kGeneral, kHidden, {{'O', kCtrl}}},
        {Host::Play, "Play", kTransport, 0, {{K::spaceKey, kNone}, {K::playKey, kNone}}},
        {Host::Stop, "Stop", kTransport, 0, {{K::numberPad0, kNone}, {K::stopKey, kNone}}},
        {Host::ReturnToZero, "Return to Zero", kTransport, 0, {{kFullStop, kNone}}},
        {Host::ReturnToStartPosition, "Return to Start Position when Stopped", kTransport, 0, {{kAsterisk, kNone}}},
        {Host::Loop, "Loop", kTransport, 0, {{kSlash, kNone}}},
        {Host::Metronome, "Metronome", kTransport, 0, {}},
        {Host::FastForward, "Fast Forward", kTransport, kKeyUpDown,
         {{K::numberPadAdd, kNone}, {K::fastForwardKey, kNone}}},
        {Host::Rewind, "Rewind", kTransport, kKeyUpDown, {{K::numberPadSubtract, kNone}, {K::rewindKey, kNone}}},
        {Host::MoveForwardOneMeasure, "Move forward 1 measure", kTransport, 0, {{kPlus, kShift}}},
        {Host::MoveBackOneMeasure, "Move back 1 measure", kTransport, 0, {{kMinus, kShift}}},
        {Host::ZoomInHorizontalOnTimeline, "Zoom In Horizontal on Timeline", kPanel, 0, {}},
        {Host::ZoomOutHorizontalOnTimeline, "Zoom Out Horizontal on Timeline", kPanel, 0, {}},
        {Host::ZoomInVerticalOnTimeline, "Zoom In Vertical on Timeline", kPanel, 0, {}},
        {Host::ZoomOutVerticalOnTimeline, "Zoom Out Vertical on Timeline", kPanel, 0, {}},
        {Song::SetSlur, "Set Slur", kNote, 0, {{'R', kCtrl}}},
        Mark(Song::UnsetSlur, "Unset Slur"),
        Mark(Song::SetAccent, "Set Accent"),
        Mark(Song::UnsetAccent, "Unset Accent"),
        Mark(Song::SetStaccato, "Set Staccato"),
        Mark(Song::UnsetStaccato, "Unset Staccato"),
        Mark(Song::SetBreath, "Set Breath"),
        Mark(Song::UnsetBreath, "Unset Breath"),
        Mark(Song::SetFalsetto, "Set Falsetto"),
        Mark(Song::UnsetFalsetto, "Unset Falsetto"),
        {Song::BatchLyricEntry, "Batch lyric entry", kPanel, 0, {{K::F8Key, kNone}}},
        {Song::Quantize, "Quantize", kNote, 0, {}},
        {Song::Property, "Property", kPanel, 0, {}},
        {Song::ChangeTuningPitch, "Change Tuning Pitch", kPanel, kHidden, {}},
        {Song::ShowHideGlobalParameterPanel, "Show/Hide Global Parameter Panel", kPanel, 0, {{'G', kAlt}}},
        {Song::ShowHidePropertyPanel, "Show/Hide Property Panel", kPanel, 0, {{'P', kAlt}}},
        {Song::ShowHideTempoPanel, "Show/Hide Tempo Panel", kPanel, 0, {{'T', kAlt}}},
        {Song::ShowHideTimeSignaturePanel, "Show/Hide Time Signature Panel", kPanel, 0, {{'B', kAlt}}},
        {Song::ShowHideKeySignaturePanel, "Show/Hide Key Signature Panel", kPanel, 0, {{'K', kAlt}}},
        {Song::ShowHideDynamicsPanel, "Show/Hide Dynamics Panel", kPanel, 0, {{'D', kAlt}}},
        {Song::MoveUp, "Move Up", kNote, 0, {{K::upKey, kNone}}},
        {Song::MoveDown, "Move Down", kNote, 0, {{K::downKey, kNone}}},
        {Song::MoveLeft, "Move Left", kNote, 0, {{K::leftKey, kNone}}},
        {Song::MoveRight, "Move Right", kNote, 0, {{K::rightKey, kNone}}},
        {Song::MoveUpAnOctave, "Move up an octave", kNote, 0, {{K::upKey, kShift}}},
        {Song::MoveDownAnOctave, "Move down an octave", kNote, 0, {{K::downKey, kShift}}},
        {Song::SelectSeriesRight, "Select a series of notes (right)", kNote, 0, {{K::rightKey, kShift}}},
        {Song::SelectSeriesLeft, "Select a series of notes (left)", kNote, 0, {{K::leftKey, kShift}}},
        {Song::SelectFirstNote, "Select first note", kNote, 0, {{K::homeKey, kNone}}},
        {Song::SelectLastNote, "Select last note", kNote, 0, {{K::endKey, kNone}}},
        {Song::SelectNextNote, "Select next note", kNote, 0, {}},
        {Song::SelectPreviousNote, "Select previous note", kNote, 0, {}},
        {Song::SelectAllBeforeSelectedNote, "Select all before selected note", kNote, 0, {{K::homeKey, kShift}}},
        {Song::SelectAllAfterSelectedNote, "Select all after selected note", kNote, 0, {{K::endKey, kShift}}},
        {Song::EnterPhonemeEdit, "Enter Phoneme Edit", kNote, 0, {}},
        {Song::MoveEditingNoteToNext, "Move Editing Note to Next", kNote, kHidden, {{K::tabKey, kNone}}},
        {Song::MoveEditingNoteToPrevious, "Move Editing Note to Prev", kNote, kHidden, {{K::tabKey, kShift}}},
        {Song::InsertMeasure, "Insert Measure", kNote, 0, {{K::insertKey, kNone}}},
        {Song::InsertMeasures, "Insert Measures", kNote, 0, {}},
        {Song::DeleteMeasure, "Delete Measure", kNote, 0, {}},
        {Song::DeleteMeasures, "Delete Measures", kNote, 0, {}},
        {Song::EditScore, "Edit Score", kEditMode, 0, {{'1', kNone}}},
        {Song::EditTiming, "Edit Timing", kEditMode, 0, {{'2', kNone}}},
        {Song::EditVolume, "Edit Volume", kEditMode, 0, {{'3', kNone}}},
        {Song::EditPitch, "Edit Pitch", kEditMode, 0, {{'4', kNone}}},
        {Song::EditVibrato, "Edit Vibrato", kEditMode, 0, {{'5', kNone}}},
        {Song::EditAlphaDetails, "Edit Alpha Details", kEditMode, 0, {{'6', kNone}}},
        {Song::EditHuskiness, "Edit Huskiness", kEditMode, 0, {{'7', kNone}}},
        {Song::SelectionTool, "Selection Tool", kEditTool, 0, {{'1', kCtrl}}},
        {Song::BulkSelectionTool, "Bulk Selection Tool", kEditTool, 0, {{'2', kCtrl}}},
        {Song::DrawTool, "Draw Tool", kEditTool, 0, {{'3', kCtrl}}},
        {Song::LineTool, "Line Tool", kEditTool, 0, {{'4', kCtrl}}},
        {Song::EraserTool, "Eraser Tool", kEditTool, 0, {{'5', kCtrl}}},
        {Song::SplitAndJoinTool, "Split and Join Tool", kEditTool, 0, {{'6', kCtrl}}},
        {Song::AutoSplitEnglishLyrics, "Auto Split English Lyrics", kNote, 0, {}},
        {Song::ShowNextTab, "Show Next Tab", kPanel, 0, {{K::tabKey, kCtrl}}},
        {Song::ShowPreviousTab, "Show Previous Tab", kPanel, 0, {{K::tabKey, kCtrl | kShift}}},
        {Song::ZoomInHorizontal, "Zoom In Horizontal", kPanel, 0, {{'H', kNone}}},
        {Song::ZoomOutHorizontal, "Zoom Out Horizontal", kPanel, 0, {{'G', kNone}}},
        {Song::ZoomInVertical, "Zoom In Vertical", kPanel, 0, {{'H', kShift}}},
        {Song::ZoomOutVertical, "Zoom Out Vertical", kPanel, 0, {{'G', kShift}}},
        {Song::SelectNextQuantize, "Select Next Quantize", kNote, 0, {{'Q', kAlt}}},
        {Song::SelectPreviousQuantize, "Select Prev Quantize", kNote, 0, {{'Q', kAlt | kShift}}},
        {Song::PasteOnlyLyrics, "Paste only Lyrics", kNote, 0, {}},
        Mark(Song::SetBreathy, "Set Breathy"),
        Mark(Song::UnsetBreathy, "Unset Breathy"),
        Mark(Song::SetEdgeVoice, "Set Edge Voice"),
        Mark(Song::UnsetEdgeVoice, "Unset Edge Voice"),
        Mark(Song::SetExhale, "Set Exhale"),
        Mark(Song::UnsetExhale, "Unset Exhale"),
        Mark(Song::SetHeadFall, "Set Head Fall"),
        Mark(Song::UnsetHeadFall, "Unset Head Fall"),
        Mark(Song::SetPitchFlipUp, "Set Pitch Flip Up"),
        Mark(Song::UnsetPitchFlipUp, "Unset Pitch Flip Up"),
        Mark(Song::SetRaspy, "Set Raspy"),
        Mark(Song::UnsetRaspy, "Unset Raspy"),
        Mark(Song::SetRolledRs, "Set Rolled Rs"),
        Mark(Song::UnsetRolledRs, "Unset Rolled Rs"),
        Mark(Song::SetShakey, "Set Shakey"),
        Mark(Song::UnsetShakey, "Unset Shakey"),
        Mark(Song::SetSoft, "Set Soft"),
        Mark(Song::UnsetSoft, "Unset Soft"),
        Mark(Song::SetStrained, "Set Strained"),
        Mark(Song::UnsetStrained, "Unset Strained"),
        Mark(Song::SetTailFall, "Set Tail Fall"),
        Mark(Song::UnsetTailFall, "Unset Tail Fall"),
        Mark(Song::SetWeary, "Set Weary"),
        Mark(Song::UnsetWeary, "Unset Weary"),
        Mark(Song::SetWhisper, "Set Whisper"),
        Mark(Song::UnsetWhisper, "Unset Whisper"),
        Mark(Song::SetEdgeEnd, "Set Edge End"),
        Mark(Song::UnsetEdgeEnd, "Unset Edge End"),
        Mark(Song::SetCuteVoice, "Set Cute Voice"),
        Mark(Song::UnsetCuteVoice, "Unset Cute Voice"),
        Mark(Song::SetChest, "Set Chest"),
        Mark(Song::UnsetChest, "Unset Chest"),
        {Song::VowelTimingCorrection, "Vowel Timing Correction", kNote, 0, {}},
        {Song::ResetPhoneme, "Reset phoneme", kNote, 0, {}},
        {Song::ParseAsRomaji, "Parse as Romaji", kNote, 0, {}},
    };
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
    if (row == nullptr) return;
    info.setInfo(row->shortName, TRANS(row->shortName), row->category, row->flags);
    for (const DefaultKey& key : row->keys)
        if (key.keyCode != 0) info.addDefaultKeypress(key.keyCode, juce::ModifierKeys(key.modifiers));
}

bool IsHostCommand(juce::CommandID id) {
    return (id >= juce::StandardApplicationCommandIDs::del && id <= juce::StandardApplicationCommandIDs::redo) ||
           (id >= HostCommandIDs::Save && id <= HostCommandIDs::Metronome);
}

}  // namespace HostCommandTable
