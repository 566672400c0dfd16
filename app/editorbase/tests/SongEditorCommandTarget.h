#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// A command target for tests that registers the song editor's commands in a real
// command manager as the host's table names them (names, categories, default keys),
// ticks the edit mode and tool of a ControlPanelStatus when given one, and records
// every command performed.
class SongEditorCommandTarget : public juce::ApplicationCommandTarget {
public:
    SongEditorCommandTarget();
    ~SongEditorCommandTarget() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& ids) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

    juce::ApplicationCommandManager manager;
    juce::Array<juce::CommandID> performed;
    // Called after a command was recorded, e.g. to store the chosen edit tool.
    std::function<void(juce::CommandID)> onPerform;
    int currentEditMode = -1;
    int currentEditTool = 2;
};

}  // namespace cantelo
