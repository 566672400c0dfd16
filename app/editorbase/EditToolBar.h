#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace cantelo {

// Six toggle buttons that choose the edit tool. A click does not change the tool
// itself: it invokes the tool's command, whose handler stores the tool and sets the
// buttons again with SetCurrentTool.
class EditToolBar : public juce::Component, private juce::Button::Listener {
public:
    static constexpr int kNumTools = 6;

    explicit EditToolBar(juce::ApplicationCommandManager& commandManager);
    ~EditToolBar() override;

    // A code outside 0-5 turns every button off.
    void SetCurrentTool(int tool);
    juce::DrawableButton& GetButton(int tool) { return *buttons[static_cast<size_t>(tool)]; }

    void paint(juce::Graphics&) override {}
    void resized() override;
    void lookAndFeelChanged() override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void buttonClicked(juce::Button* button) override;
    void SetUpToolButton(int tool);
    void InvokeTool(int tool);

    juce::ApplicationCommandManager& commandManager;
    std::array<std::unique_ptr<juce::DrawableButton>, kNumTools> buttons;
};

}  // namespace cantelo
