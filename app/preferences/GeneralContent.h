#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "app/widgets/SymmetricSlider.h"

namespace cantelo {

// The "General" page of the preferences: display language, colour theme and
// adjustment, crash reports, playback scrolling and the mouse wheel. Every change
// is stored at once; what other windows read reaches them through a look-and-feel
// change of the main window (and of the dialog, for what it shows itself).
class GeneralContent : public juce::Component, private juce::ComboBox::Listener {
public:
    // mainWindowContent: any component of the main window, whose top-level
    // window is refreshed after a change.
    explicit GeneralContent(juce::Component& mainWindowContent);
    // For the plug-ins, whose editors share the settings: every window on the desktop
    // is refreshed after a change.
    GeneralContent();
    ~GeneralContent() override;

    juce::ComboBox& GetDisplayLanguageBox() { return displayLanguage; }
    juce::ComboBox& GetColorThemeBox() { return colorTheme; }
    SymmetricSlider& GetColorSlider(int index) { return *colorSliders[static_cast<size_t>(index)]; }
    juce::ToggleButton& GetSendReportToggle() { return sendReport; }
    juce::Label& GetRebootNote() { return rebootNote; }
    juce::ToggleButton& GetReturnToStartToggle() { return returnToStart; }
    juce::ToggleButton& GetAutoScrollToggle() { return autoScroll; }
    juce::ComboBox& GetScrollModeBox() { return scrollMode; }
    juce::ToggleButton& GetMouseWheelToggle(int index) { return *mouseWheel[static_cast<size_t>(index)]; }
    juce::ComboBox& GetZoomCenterBox() { return zoomCenter; }
    juce::Label& GetPlaybackHeading() { return playbackHeading; }
    juce::Label& GetMouseWheelHeading() { return mouseWheelHeading; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void comboBoxChanged(juce::ComboBox* box) override;
    void AddRow(juce::Component& control, const char* labelKey);
    void UpdateTexts();
    void RefreshMainWindow();
    void RefreshMainWindowAndDialog();
    void StoreMouseWheelDirection();

    // Null: every window is refreshed.
    juce::Component* mainWindowContent = nullptr;
    juce::ComboBox displayLanguage, colorTheme, scrollMode, zoomCenter;
    std::array<std::unique_ptr<SymmetricSlider>, 3> colorSliders;
    juce::ToggleButton sendReport, returnToStart, autoScroll;
    std::array<std::unique_ptr<juce::ToggleButton>, 3> mouseWheel;
    juce::Label rebootNote, playbackHeading, mouseWheelHeading;
    struct Row {
        juce::Component* control;
        const char* key;
        std::unique_ptr<juce::Label> label;
    };
    std::vector<Row> rows;
};

}  // namespace cantelo
