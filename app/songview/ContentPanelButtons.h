#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

#include "app/editorbase/AbstractPanelController.h"

namespace cantelo {

class MainPanel;

// The numbers of a song content's top-bar buttons, in the order of their tooltips and
// stored flags' table. The contents derive from it to name their buttons.
struct ContentPanelButtonIds {
    enum PanelButton {
        LyricButton = 0,
        GlobalParameterButton,
        PropertyButton,
        TempoButton,
        BeatButton,
        KeyButton,
        DynamicsButton,
        kNumPanelButtons
    };
};

// The top-bar buttons of a song content: three show and hide the side panels at the
// right, four the mark lanes of the main panel. They carry their icons, tooltips and
// toggle states; the content lays them out and decides what a click changes besides.
class ContentPanelButtons : public ContentPanelButtonIds {
public:
    ContentPanelButtons();

    juce::DrawableButton& Get(int button) { return *buttons[static_cast<size_t>(button)]; }
    // Gives each button its icon and click action and shows it in the parent; the lane
    // buttons take their default settings and show or hide their lanes.
    void Build(juce::Component& parent, MainPanel& mainPanel, std::function<void(int)> clicked);
    // After a click: a lane button shows or hides its lane, then either kind updates its
    // tooltip. True for a lane button.
    bool FollowClick(int button, MainPanel& mainPanel, juce::ApplicationCommandManager& commands);
    void ShowLane(int button, MainPanel& mainPanel);
    // "Show …" or "Hide …" with the keys mapped to the button's command.
    void UpdateTooltip(int button, juce::ApplicationCommandManager& commands);
    void UpdateTooltips(juce::ApplicationCommandManager& commands);
    // The show/hide commands and Property; false for any other command.
    bool FollowCommand(int command);
    // The toggle states, as flags of the editor's stored state.
    void Store(juce::ValueTree& state);
    // Sets each button the state holds a flag for, in the order given, notifying its click.
    void Restore(const juce::ValueTree& state, std::initializer_list<int> order);
    // Deletes the buttons (for a content that takes its children down in a set order).
    void Reset();

private:
    std::array<std::unique_ptr<AbstractPanelController::IconButton>, kNumPanelButtons> buttons;
};

}  // namespace cantelo
