#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The About box's content: the version text and a button that opens the folder
// of third-party licence notices.
class VersionInfoContent : public juce::Component, public juce::Button::Listener {
public:
    VersionInfoContent(const juce::String& versionText, const juce::String& noticePath);
    ~VersionInfoContent() override;

    // The dialog: 300 x 200, "Version information", closed by Escape, centred around the component.
    static void FillDialogOptions(juce::DialogWindow::LaunchOptions& options, juce::Component* content,
                                  juce::Component* centreAround);
    // Opens an existing file or folder with the system's handler; false when there is none.
    static bool OpenNotices(const juce::String& path);

    juce::Label& GetVersionLabel() { return versionLabel; }
    juce::TextButton& GetLicensingButton() { return licensingButton; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

private:
    juce::Label versionLabel;
    juce::TextButton licensingButton;
    juce::String noticePath;
};

}  // namespace cantelo
