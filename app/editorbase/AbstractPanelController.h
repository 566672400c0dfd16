#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editorbase/PlayPositionBroadcaster.h"
#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

class Singer;
class PluginStatus;

// The owner of a song editor's panels and tool bars, which they talk back to: the
// host's song editor content and the plug-ins' contents derive from it. It holds the
// editor's ControlPanelStatus, which every panel receives by reference.
class AbstractPanelController : public juce::Component, public PlayPositionListener {
public:
    // A panel button: its image inset on every side.
    class IconButton : public juce::DrawableButton {
    public:
        explicit IconButton(const juce::String& name, int inset = kDefaultInset);
        juce::Rectangle<float> getImageBounds() const override;
        int GetInset() const { return inset; }

        static constexpr int kDefaultInset = 3;

    private:
        int inset;
    };

    AbstractPanelController(juce::ApplicationCommandManager& commandManager, Singer& singer, PluginStatus& status);

    ControlPanelStatus& GetControlPanelStatus() { return controlStatus; }
    juce::ApplicationCommandManager& GetCommandManager() { return commandManager; }
    Singer& GetSinger() { return singer; }
    PluginStatus& GetPluginStatus() { return pluginStatus; }

    // A view or tool setting changed: zoom, quantize grid, shown panels, edit mode or tool.
    virtual void PanelStatusChanged() = 0;

    // The nearest controller among the component's parents, or null.
    static AbstractPanelController* FindFor(juce::Component* component);

private:
    juce::ApplicationCommandManager& commandManager;
    Singer& singer;
    PluginStatus& pluginStatus;
    ControlPanelStatus controlStatus;
};

}  // namespace cantelo
