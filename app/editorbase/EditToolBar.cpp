/*
 * Shows the edit tools as a radio group of buttons and turns a click or a wheel step into an
 * application command, without changing any tool setting itself. The tool number ties everything
 * together: it selects the table row, the button, the icon and the command, so all of these must
 * keep the same order. SetCurrentTool goes the other way and only lights a button.
 */
#include "app/editorbase/EditToolBar.h"

#include "app/editorbase/EditToolIcons.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

constexpr int kToolRadioGroup = 1;

struct ToolRow {
    const char* componentName;
    const char* name;
};

// The names are only marked for translation here; SetUpToolButton translates them each time it
// runs, so a language change can take effect.
constexpr ToolRow kToolRows[EditToolBar::kNumTools] = {
    {"selection tool button", NEEDS_TRANS("Selection Tool")},
    {"bulk selection tool button", NEEDS_TRANS("Bulk Selection Tool")},
    {"draw tool button", NEEDS_TRANS("Draw Tool")},
    {"line tool button", NEEDS_TRANS("Line Tool")},
    {"eraser tool button", NEEDS_TRANS("Eraser Tool")},
    {"split tool button", NEEDS_TRANS("Split and Join Tool")},
};

}  // namespace

EditToolBar::EditToolBar(juce::ApplicationCommandManager& manager) : commandManager(manager) {
    setName("edit tool bar");
    for (int tool = 0; tool < kNumTools; ++tool) {
        auto button = std::make_unique<juce::DrawableButton>(kToolRows[tool].componentName,
                                                             juce::DrawableButton::ImageOnButtonBackground);
        button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        button->setRadioGroupId(kToolRadioGroup, juce::dontSendNotification);
        button->setClickingTogglesState(true);
        button->addListener(this);
        addAndMakeVisible(*button);
        buttons[static_cast<size_t>(tool)] = std::move(button);
        // Has to follow the move into the array, from which SetUpToolButton fetches the button.
        SetUpToolButton(tool);
    }
    // The draw tool starts out lit; without a notification no command is sent.
    buttons[2]->setToggleState(true, juce::dontSendNotification);
    setTitle(TRANS("Edit Tool"));
}

EditToolBar::~EditToolBar() {
    for (auto& button : buttons) button->removeListener(this);
    for (auto& button : buttons) button.reset();
}

void EditToolBar::SetCurrentTool(int tool) {
    // No notification is sent, so showing the current tool does not invoke its command again.
    for (int i = 0; i < kNumTools; ++i)
        buttons[static_cast<size_t>(i)]->setToggleState(i == tool, juce::dontSendNotification);
}

// Runs at construction and again on each look change, so it sets every text, colour and image that
// depends on the language or the theme. A tool with two assigned keys gets both in its tooltip,
// each in its own brackets.
void EditToolBar::SetUpToolButton(int tool) {
    auto& button = *buttons[static_cast<size_t>(tool)];
    const juce::String name = TRANS(kToolRows[tool].name);
    juce::String tooltip = name;
    if (auto* mappings = commandManager.getKeyMappings())
        for (const auto& key : mappings->getKeyPressesAssignedToCommand(SongEditorCommandIDs::CommandOfEditTool(tool)))
            tooltip << " [" << key.getTextDescription() << "]";
    button.setTooltip(tooltip);
    button.setTitle(name);
    button.setColour(juce::TextButton::buttonColourId, getLookAndFeel().findColour(LookAndFeel_NW::Background));
    if (auto xml = juce::parseXML(juce::String(EditToolIconSvg(tool))); xml != nullptr && xml->hasTagName("svg")) {
        if (auto drawable = juce::Drawable::createFromSVG(*xml)) {
            // White parts of the icon take the theme's text colour. This must come before
            // setImages, which makes its own copies of the drawable.
            drawable->replaceColour(juce::Colours::white, getLookAndFeel().findColour(LookAndFeel_NW::Text));
            button.setImages(drawable.get());
        }
    }
}

void EditToolBar::lookAndFeelChanged() {
    setTitle(TRANS("Edit Tool"));
    for (int tool = 0; tool < kNumTools; ++tool) SetUpToolButton(tool);
}

void EditToolBar::resized() {
    const int width = getWidth();
    // A bar 90 wide and 100 high is below the limit of 135 and gets three columns of side 30, with
    // tool 4 at x 30, y 30. At 60 wide and 200 high the limit is 90, so it gets two columns.
    const bool threeColumns = static_cast<double>(getHeight()) < 1.5 * static_cast<double>(width);
    const int columns = threeColumns ? 3 : 2;
    const int side = width / columns;
    for (int tool = 0; tool < kNumTools; ++tool)
        buttons[static_cast<size_t>(tool)]->setBounds((tool % columns) * side, (tool / columns) * side, side, side);
}

void EditToolBar::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) {
    int current = -1;
    for (int tool = 0; tool < kNumTools; ++tool)
        if (buttons[static_cast<size_t>(tool)]->getToggleState()) current = tool;
    // With no button lit there is no tool to step from.
    if (current < 0) return;
    // Undoes a reversed scroll setting, so the step follows the physical wheel direction.
    const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    // Wraps at both ends. Adding kNumTools first keeps the remainder from going negative: with six
    // tools, stepping back from 0 gives 5.
    InvokeTool(delta > 0.0f ? (current + kNumTools - 1) % kNumTools : (current + 1) % kNumTools);
}

void EditToolBar::buttonClicked(juce::Button* button) {
    // The radio group reports the button it turned off as clicked too.
    if (!button->getToggleState()) return;
    for (int tool = 0; tool < kNumTools; ++tool)
        if (buttons[static_cast<size_t>(tool)].get() == button) InvokeTool(tool);
}

void EditToolBar::InvokeTool(int tool) {
    // The second argument makes the call asynchronous, so the command runs after the mouse or
    // button callback has returned.
    commandManager.invokeDirectly(SongEditorCommandIDs::CommandOfEditTool(tool), true);
}

std::unique_ptr<juce::AccessibilityHandler> EditToolBar::createAccessibilityHandler() {
    // The group role presents the bar to screen readers as a container for its buttons.
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

}  // namespace cantelo
