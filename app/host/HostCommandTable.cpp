/*
 * Holds the host's command table and answers lookups in it. BuildTable joins this file's own edit,
 * file, transport and zoom rows with the song editor's row groups. All builds the table on its
 * first call and keeps it for the rest of the run; Find searches it, and FillStaticInfo copies a
 * found row into JUCE's command record. IsHostCommand does not consult the table but goes by
 * identifier ranges.
 */
#include "app/host/HostCommandTable.h"

#include "app/editorbase/SongEditorCommandRows.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace HostCommandTable {

namespace {

using namespace SongEditorCommandRows;

// Asks JUCE to invoke the command on the key's release as well as on its press. Fast Forward and
// Rewind need both, since the release is what stops their timer.
constexpr int kKeyUpDown = juce::ApplicationCommandInfo::wantsKeyUpDownCallbacks;

// Plain character keys, not the numeric keypad's.
constexpr int kAsterisk = 0x2A;
constexpr int kSlash = 0x2F;
constexpr int kPlus = 0x2B;
constexpr int kMinus = 0x2D;

// NEEDS_TRANS only marks the text for translation and returns it unchanged, so the table holds the
// untranslated words whatever the language.
const char* const kTrack = NEEDS_TRANS("Track");

// The edit, file and transport commands and the timeline's zoom.
std::vector<Command> EditAndTransportRows() {
    namespace Host = HostCommandIDs;
    namespace Std = juce::StandardApplicationCommandIDs;
    using K = juce::KeyPress;
    // Each row gives identifier, short name, category, flags and default keys. Several keys are
    // alternatives, as with Delete and Backspace; an empty list means no default key, as with
    // Metronome.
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

// The order of the parts is the registration order, so moving one also moves its commands on the
// key-mapping page. The lone PasteOnlyLyrics row is wrapped in a vector of its own to hold its
// place between two groups.
std::vector<Command> BuildTable() {
    std::vector<Command> rows;
    for (auto part :
         {EditAndTransportRows(), NoteAndPanelRows(Letters::Upper), NoteSelectionRows(), EditingNoteRows(),
          MeasureRows(), ModeAndToolRows(), ZoomAndQuantizeRows(Letters::Upper),
          std::vector<Command>{NoteRow(SongEditorCommandIDs::PasteOnlyLyrics, NEEDS_TRANS("Paste only Lyrics"))},
          ExpressionRows()})
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

}  // namespace

const std::vector<Command>& All() {
    // Built once and not changed afterwards, so the row pointers that Find returns stay valid
    // until the program ends.
    static const std::vector<Command> table = BuildTable();
    return table;
}

const Command* Find(juce::CommandID id) {
    // The loop variable must be a reference: the address returned has to point into the table, not
    // at a copy. If an identifier occurred twice, the first row would win.
    for (const Command& row : All())
        if (row.id == id) return &row;
    return nullptr;
}

void FillStaticInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) {
    const Command* row = Find(id);
    if (row != nullptr) FillCommandRowInfo(*row, info);
}

// Both ranges include their ends, and they rely on the identifiers being consecutive. Play,
// 0x2005, lies inside the second; 0x2013 would not, so a host command added after Metronome needs
// the upper bound moved. An editor command numbered within a range would be taken for the host's.
bool IsHostCommand(juce::CommandID id) {
    return (id >= juce::StandardApplicationCommandIDs::del && id <= juce::StandardApplicationCommandIDs::redo) ||
           (id >= HostCommandIDs::Save && id <= HostCommandIDs::Metronome);
}

}  // namespace HostCommandTable

}  // namespace cantelo
