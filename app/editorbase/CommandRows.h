#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// One row of a program's command table: identifier, short name, category, flags and up
// to two default keys. The program's tables (the host's and the plug-ins') are lists of
// these rows; the rules that depend on the running editor stay with the editors.
struct CommandKey {
    int keyCode = 0;
    int modifiers = 0;
};

struct CommandRow {
    juce::CommandID id;
    const char* shortName;
    const char* category;
    int flags;
    CommandKey keys[2];
};

// Short name, translated description, category, flags and default keys of the row.
void FillCommandRowInfo(const CommandRow& row, juce::ApplicationCommandInfo& info);

}  // namespace cantelo
