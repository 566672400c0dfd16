#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

// Shows the quantize grid of the ControlPanelStatus ("1/16", "1/8 T ") and, on a
// press, a menu of the ten grid values that changes it directly.
class QuantizeComboBox : public juce::Component, private ControlPanelStatus::QuantizationListener {
public:
    explicit QuantizeComboBox(ControlPanelStatus& status);
    ~QuantizeComboBox() override;

    juce::String GetText() const;
    // The menu of the grid values, as it is shown.
    juce::PopupMenu BuildMenu();
    void ShowMenu();

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override { repaint(); }
    void mouseExit(const juce::MouseEvent&) override { repaint(); }
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void QuantizationChanged(ControlPanelStatus& status) override;

    ControlPanelStatus& status;
};

}  // namespace cantelo
