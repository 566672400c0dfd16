#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

#include "app/editorbase/CommandRows.h"

namespace cantelo {

// The command table of both plug-in editors: 112 commands with their short names,
// categories, flags and default keys, in the order the editors register them, and the
// rules that enable and tick them from the editor's state. The editors' command
// targets answer getAllCommands and getCommandInfo from here; the content and its
// panels act on the commands when the command manager tells its listeners.
namespace PluginCommandTable {

// The plug-in's commands beyond those every song editor knows.
enum : juce::CommandID { Play = 48, Stop = 49, ReturnToZero = 50, ReturnToStartPosition = 102 };

inline constexpr int kNumCommands = 112;

// All rows in registration order.
const std::vector<CommandRow>& All();
juce::Array<juce::CommandID> AllIds();
// The command's row; null for an identifier the table does not hold.
const CommandRow* Find(juce::CommandID id);

// What the rules read of the running editor. A source that is absent (no bound song
// track, no content) leaves its commands their plain entry: enabled, not ticked, "Undo"
// and "Redo" as descriptions.
struct Context {
    // The editor sits in a host's ARA editor view: the transport keys need Shift.
    bool araView = false;
    // The instrument's editor: while a MIDI recording runs nothing that edits the song runs.
    bool locksEditsWhileRecording = false;
    std::optional<int> playState;
    std::optional<bool> hasMusicalContext;
    std::optional<int> editMode;
    std::optional<int> editTool;
    const juce::UndoManager* undoManager = nullptr;
    bool noteAreaFocused = false;
    bool returnToStartPosition = false;
};

// Short name, translated description, category, flags, default keys and state of the
// command; an identifier the table does not hold leaves the record untouched.
void FillInfo(juce::CommandID id, juce::ApplicationCommandInfo& info, const Context& context);

}  // namespace PluginCommandTable

}  // namespace cantelo
