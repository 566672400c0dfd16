#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/document/EditToolDescriptor.h"
#include "app/songview/AdjustToolBar.h"
#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

// One row of the narrow bar's list: an edit mode with its colour, icon, code and name,
// and the show/hide button of its panel.
class SimplifiedAdjustToolButton : public juce::Button,
                                   private juce::Button::Listener,
                                   private ControlPanelStatus::DisplayPanelListener {
public:
    SimplifiedAdjustToolButton(ControlPanelStatus& status, juce::ApplicationCommandManager& commands,
                               const EditToolDescriptor& row);
    ~SimplifiedAdjustToolButton() override;

    SubPanelButton& GetShowHideButton() { return showHide; }
    const EditToolDescriptor& GetRow() const { return row; }
    bool IsCurrent() const { return current; }
    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void buttonClicked(juce::Button* button) override;
    void DisplayPanelChanged(ControlPanelStatus& status) override;
    void UpdatePictures();

    std::unique_ptr<juce::Drawable> icon;
    juce::Colour rowColour;
    bool current;
    SubPanelButton showHide;
    ControlPanelStatus& status;
    juce::ApplicationCommandManager& commands;
    const EditToolDescriptor row;
};

// The list the narrow bar opens: one row per edit mode.
class AdjustToolContent : public juce::Component {
public:
    static constexpr int kWidth = 166;
    static constexpr int kRowHeight = 26;

    AdjustToolContent(ControlPanelStatus& status, juce::ApplicationCommandManager& commands,
                      const std::vector<EditToolDescriptor>& rows);
    SimplifiedAdjustToolButton& GetRow(int index) { return *rows[static_cast<size_t>(index)]; }
    int GetNumRows() const { return static_cast<int>(rows.size()); }
    void RemoveRows();
    void resized() override;

private:
    std::vector<std::unique_ptr<SimplifiedAdjustToolButton>> rows;
};

// The adjust tool bar's narrow form, shown when the tabs have no room: the current edit
// mode as one button that opens the list of every mode.
class SimplifiedAdjustToolBar : public juce::Component, private ControlPanelStatus::DisplayPanelListener {
public:
    class CurrentToolButton : public juce::Button {
    public:
        CurrentToolButton();
        void SetDescriptor(const EditToolDescriptor& row);
        const EditToolDescriptor& GetDescriptor() const { return row; }
        void UpdateTitle();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        void lookAndFeelChanged() override;

    private:
        EditToolDescriptor row;
        std::unique_ptr<juce::Drawable> icon;
    };

    SimplifiedAdjustToolBar(ControlPanelStatus& status, juce::ApplicationCommandManager& commands,
                            const std::vector<EditToolDescriptor>& rows);
    ~SimplifiedAdjustToolBar() override;

    CurrentToolButton& GetCurrentToolButton() { return currentTool; }
    // The list while its call-out box is open.
    AdjustToolContent* GetOpenList() const { return openList.getComponent(); }
    void resized() override;

private:
    void DisplayPanelChanged(ControlPanelStatus& status) override;
    void OpenList();

    CurrentToolButton currentTool;
    ControlPanelStatus& status;
    juce::ApplicationCommandManager& commands;
    const std::vector<EditToolDescriptor>& rows;
    juce::Component::SafePointer<AdjustToolContent> openList;
};

}  // namespace cantelo
