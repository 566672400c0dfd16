#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

class NWSingerWrapper;

// The content of the dialog that asks how many measures to insert or delete: a number
// from 1 to 999 with increment and decrement buttons, the OK button with the caller's
// text and "Cancel". OK ends the enclosing dialog with the number, Cancel with 0.
class EditMeasuresSettingsComponent : public juce::Component {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 120;
    static constexpr int kMaximumCount = 999;

    explicit EditMeasuresSettingsComponent(const juce::String& okButtonText);
    ~EditMeasuresSettingsComponent() override;

    std::function<void(int count)> onOk;
    std::function<void()> onCancel;

    int GetNumber() const { return static_cast<int>(slider.getValue()); }
    juce::Slider& GetSlider() { return slider; }
    juce::Label& GetLabel() { return label; }
    juce::TextButton& GetOkButton() { return okButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }

    void resized() override;

    // Fills the options of a dialog that owns the component, with the title, the
    // look-and-feel's background and no way out but the buttons and the close button,
    // centred over centreAround.
    static void ShowDialog(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                           EditMeasuresSettingsComponent* component, juce::Component* centreAround);

private:
    juce::Label label;
    juce::Slider slider;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
};

// The song editor's insert-measures and delete-measures commands: ask for a number in a
// modal dialog centred over the editor's top-level component, then insert that many
// measures at (or delete them from) the measure of the clock as one undoable edit. A
// failure shows in the editor's status bar; Cancel, or the editor gone by then, changes
// nothing. The track must outlive the editor. The dialog is returned for callers that
// want to close it early (it deletes itself when closed).
juce::DialogWindow* ShowInsertMeasuresDialog(juce::Component& editor, NWSingerWrapper& track, int clock);
juce::DialogWindow* ShowDeleteMeasuresDialog(juce::Component& editor, NWSingerWrapper& track, int clock);

}  // namespace cantelo
