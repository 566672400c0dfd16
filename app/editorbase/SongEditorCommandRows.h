#pragma once

#include <vector>

#include "app/editorbase/CommandRows.h"

namespace cantelo {

// The groups of rows every song editor's command table holds (the host's and the
// plug-ins'), each in its registration order; the tables put them in their own order
// around their own commands.
namespace SongEditorCommandRows {

inline constexpr int kNone = 0;
inline constexpr int kShift = juce::ModifierKeys::shiftModifier;
inline constexpr int kCtrl = juce::ModifierKeys::commandModifier;
inline constexpr int kAlt = juce::ModifierKeys::altModifier;
inline constexpr int kHidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
// The full-stop character key, not the numeric keypad's.
inline constexpr int kFullStop = 0x2E;

extern const char* const kNote;
extern const char* const kPanel;
extern const char* const kGeneral;
extern const char* const kTransport;

// How a table writes its default letter keys (the key is the same either way).
enum class Letters { Lower, Upper };

// A command of the note area without keys.
CommandRow NoteRow(juce::CommandID id, const char* name);

// The note marks, Quantize, and the panels with their show/hide commands.
std::vector<CommandRow> NoteAndPanelRows(Letters letters);
// Moving notes and the note selection, up to Enter Phoneme Edit.
std::vector<CommandRow> NoteSelectionRows();
// Insert and delete one or more measures.
std::vector<CommandRow> MeasureRows();
// Tab and Shift+Tab between the notes while a lyric is edited.
std::vector<CommandRow> EditingNoteRows();
// The edit modes and tools, the English auto-split and the tab steps.
std::vector<CommandRow> ModeAndToolRows();
// The zoom of the main panel and the quantize steps.
std::vector<CommandRow> ZoomAndQuantizeRows(Letters letters);
// The singing expressions and the phoneme commands.
std::vector<CommandRow> ExpressionRows();

}  // namespace SongEditorCommandRows

}  // namespace cantelo
