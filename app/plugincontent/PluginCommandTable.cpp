/*
 * Holds the plug-in editor's command list and fills in JUCE's description of a single command for
 * the current editor state. BuildTable joins shared row groups with the transport and edit rows
 * defined here, and All keeps the result for the life of the program. AllIds, Find and FillInfo
 * read that one table. FillInfo copies the fixed data of a row first and then adjusts the active
 * and ticked flags from the Context, whose optional fields leave a flag alone when they are empty.
 */
#include "app/plugincontent/PluginCommandTable.h"

#include "app/editorbase/SongEditorCommandRows.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace PluginCommandTable {

namespace {

using namespace SongEditorCommandRows;

// The transport and the edit commands.
std::vector<CommandRow> TransportAndEditRows() {
    namespace Id = SongEditorCommandIDs;
    namespace Std = juce::StandardApplicationCommandIDs;
    using K = juce::KeyPress;
    // A row gives the id, name, category, flags and default keys. NEEDS_TRANS only marks the name
    // for translation and leaves it unchanged, so the table, which is built once, does not fix a
    // language.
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

std::vector<CommandRow> BuildTable() {
    std::vector<CommandRow> rows;
    // The order of the parts is the order that All and AllIds report, and if two rows shared an
    // id, Find would return the earlier one.
    for (auto part : {NoteAndPanelRows(Letters::Lower), NoteSelectionRows(), MeasureRows(), EditingNoteRows(),
                      ModeAndToolRows(), ZoomAndQuantizeRows(Letters::Lower), TransportAndEditRows(), ExpressionRows()})
        rows.insert(rows.end(), part.begin(), part.end());
    rows.push_back({ReturnToStartPosition, NEEDS_TRANS("Return to Start Position when Stopped"), kTransport, 0, {}});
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
    // Both ends are included, so the result depends on the numeric order of the ids: an id added
    // between two ends is locked as well, and moving an end changes the set. In JUCE's numbering
    // undo and redo follow deselectAll, so the last range does not cover them.
    const auto within = [id](juce::CommandID first, juce::CommandID last) { return id >= first && id <= last; };
    return within(Id::SetSlur, Id::Quantize) || within(Id::MoveUp, Id::SelectSeriesLeft) ||
           within(Id::UnsetSlur, Id::PasteOnlyLyrics) || id == Id::ChangeTuningPitch ||
           within(Id::SelectFirstNote, Id::VowelTimingCorrection) || id == Id::EnterPhonemeEdit ||
           within(Id::SetEdgeEnd, Id::UnsetEdgeEnd) || within(Id::SetCuteVoice, Id::UnsetCuteVoice) ||
           within(Id::ResetPhoneme, Id::ParseAsRomaji) || within(Id::SetChest, Id::SelectPreviousNote) ||
           within(Std::del, Std::deselectAll);
}

// FillInfo changes keys[0] of these three commands, so their rows must keep at least one default
// key.
bool IsTransportKeyCommand(juce::CommandID id) { return id == Play || id == Stop || id == ReturnToZero; }

void FillUndoDescription(juce::CommandID id, juce::ApplicationCommandInfo& info, const juce::UndoManager* undo) {
    const bool redo = id == juce::StandardApplicationCommandIDs::redo;
    juce::String name;
    // The description names the step that would be undone or redone. Without a manager, or when it
    // has no name to give, the plain word is used.
    if (undo != nullptr) name = redo ? undo->getRedoDescription() : undo->getUndoDescription();
    info.description = TRANS(name.isNotEmpty() ? name : juce::String(redo ? "Redo" : "Undo"));
}

}  // namespace

const std::vector<CommandRow>& All() {
    // Built at the first call and not changed afterwards, so references and the row pointers from
    // Find stay valid.
    static const std::vector<CommandRow> rows = BuildTable();
    return rows;
}

juce::Array<juce::CommandID> AllIds() {
    juce::Array<juce::CommandID> ids;
    for (const CommandRow& row : All()) ids.add(row.id);
    return ids;
}

const CommandRow* Find(juce::CommandID id) {
    // A linear search, run once for each FillInfo call; an unknown id gives null.
    for (const CommandRow& row : All())
        if (row.id == id) return &row;
    return nullptr;
}

void FillInfo(juce::CommandID id, juce::ApplicationCommandInfo& info, const Context& context) {
    namespace Id = SongEditorCommandIDs;
    namespace Std = juce::StandardApplicationCommandIDs;
    const CommandRow* row = Find(id);
    // An unknown id leaves info exactly as the caller passed it.
    if (row == nullptr) return;
    if (context.araView && IsTransportKeyCommand(id)) {
        // Works on a copy because the table is shared: the ARA view gets shift added to the first
        // key, so space becomes shift + space, while other views still see the plain key.
        CommandRow shifted = *row;
        shifted.keys[0].modifiers |= kShift;
        FillCommandRowInfo(shifted, info);
    } else {
        FillCommandRowInfo(*row, info);
    }
    // Each setActive replaces the result of the one before, so where an id meets several of these
    // conditions the last one decides. Keep that in mind when reordering them or adding a test.
    if (context.playState) {
        const int state = *context.playState;
        if (NeedsStoppedTransport(id)) info.setActive(state == PluginStatus::kStopped);
        if (id == Id::ResetPhoneme || id == Id::ParseAsRomaji) info.setActive(state != PluginStatus::kRecording);
        // This lock applies only where the context asks for it; the two phoneme commands above are
        // disabled during a recording either way.
        if (context.locksEditsWhileRecording && EditsTheSong(id)) info.setActive(state != PluginStatus::kRecording);
    }
    if (id == Id::SwitchTempoSync && context.hasMusicalContext) info.setActive(*context.hasMusicalContext);
    if (id == Id::MoveEditingNoteToNext || id == Id::MoveEditingNoteToPrevious) info.setActive(context.noteAreaFocused);
    // Mode 0 means that the command selects no edit mode. For tools 0 is a real value, so there a
    // negative number means none.
    if (const int mode = Id::EditModeOfCommand(id); mode != 0 && context.editMode)
        info.setTicked(*context.editMode == mode);
    if (const int tool = Id::EditToolOfCommand(id); tool >= 0 && context.editTool)
        info.setTicked(*context.editTool == tool);
    if (id == ReturnToStartPosition) info.setTicked(context.returnToStartPosition);
    if (id == Std::undo || id == Std::redo) FillUndoDescription(id, info, context.undoManager);
}

}  // namespace PluginCommandTable

}  // namespace cantelo
