#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/document/EditToolDescriptor.h"
#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

// The small show/hide button at the right end of an edit-mode tab or row: an eye while
// the panel is shown, a square outline while it is hidden.
class SubPanelButton : public juce::DrawableButton {
public:
    SubPanelButton();
    juce::Rectangle<float> getImageBounds() const override;
    // The eye tinted with the row colour unless the row is current; the Note row shows
    // only the eye.
    void UpdateImages(bool adjustable, bool current, juce::Colour rowColour);
};

// A tab or row button for screen readers: a radio button, checked while its mode is the
// current one.
class AdjustToolAccessibilityHandler : public juce::AccessibilityHandler {
public:
    AdjustToolAccessibilityHandler(juce::Button& button, std::function<bool()> isChecked);
    juce::AccessibleState getCurrentState() const override;

private:
    std::function<bool()> checked;
};

// Shared by the tabs and the narrow bar's rows: what a click on the row's show/hide
// button does, its tooltip, the icon recoloured for the current row, and lightening.
namespace AdjustToolRows {
// e: the current edit mode; k: the row's. The current panel cannot be hidden; while
// notes are edited the eye switches to its mode.
void ShowHideClicked(ControlPanelStatus& status, SubPanelButton& button, int rowMode, juce::Component& row);
juce::String Tooltip(const EditToolDescriptor& row, juce::ApplicationCommandManager& commands);
std::unique_ptr<juce::Drawable> Icon(const EditToolDescriptor& row, bool current);
juce::Colour Lighten(juce::Colour colour, float c);
}  // namespace AdjustToolRows

// One tab of the adjust tool bar: the mode's colour, icon and code, and its show/hide
// button.
class AdjustToolButton : public juce::TabBarButton,
                         private juce::Button::Listener,
                         private ControlPanelStatus::DisplayPanelListener {
public:
    AdjustToolButton(const juce::String& name, juce::TabbedButtonBar& bar, const EditToolDescriptor& row,
                     ControlPanelStatus& status, juce::ApplicationCommandManager& commands);
    ~AdjustToolButton() override;

    SubPanelButton& GetShowHideButton() { return showHide; }
    const EditToolDescriptor& GetRow() const { return row; }
    int getBestTabLength(int depth) override;
    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void buttonClicked(juce::Button* button) override;
    void DisplayPanelChanged(ControlPanelStatus& status) override;
    bool IsCurrent() const;
    void Rebuild();

    std::unique_ptr<juce::Drawable> icon;
    juce::Colour tabColour;
    SubPanelButton showHide;
    ControlPanelStatus& status;
    juce::ApplicationCommandManager& commands;
    const EditToolDescriptor row;
};

// The row of tabs above the main panel choosing the edit mode and showing or hiding the
// adjustment panels behind the current one. It follows the control status and keeps
// the mode and the shown panels in the editor's status tree.
class AdjustToolBar : public juce::TabbedButtonBar, private ControlPanelStatus::DisplayPanelListener {
public:
    static constexpr int kTabLength = 100;

    AdjustToolBar(ControlPanelStatus& status, juce::ApplicationCommandManager& commands);
    ~AdjustToolBar() override;

    AdjustToolButton* GetTab(int index) { return dynamic_cast<AdjustToolButton*>(getTabButton(index)); }
    void StoreStatus(juce::ValueTree& editorStatus) const;
    void RestoreStatus(const juce::ValueTree& editorStatus);

    juce::TabBarButton* createTabButton(const juce::String& name, int index) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void DisplayPanelChanged(ControlPanelStatus& status) override;
    int IndexOfMode(int mode) const;

    ControlPanelStatus& status;
    juce::ApplicationCommandManager& commands;
    const std::vector<EditToolDescriptor> rows;
};

}  // namespace cantelo
