#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/editorbase/CommandRows.h"
#include "app/host/HostCommandIDs.h"

namespace cantelo {

// Every command the host program can bind to a key, show in a menu or offer in a
// context menu: identifiers, short names, categories, flags and default keys, in the
// order the program registers them (the key-mapping page lists them in this order).
// The state rules that depend on the running program (enabled, ticked, the undo
// texts) are the main window's.
namespace HostCommandTable {

using DefaultKey = CommandKey;
using Command = CommandRow;

// All commands in registration order.
const std::vector<Command>& All();
// The command's row; null for an identifier the table does not hold.
const Command* Find(juce::CommandID id);
// Short name, translated description, category, flags and default keys of the row; an
// identifier the table does not hold leaves the record untouched.
void FillStaticInfo(juce::CommandID id, juce::ApplicationCommandInfo& info);

// Whether a command is one of the host's own (carried out by the main component) rather
// than the song editor's.
bool IsHostCommand(juce::CommandID id);

}  // namespace HostCommandTable

}  // namespace cantelo
