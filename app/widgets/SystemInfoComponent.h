#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

// Facts about the machine that the system report shows.
struct MachineFacts {
    juce::String deviceName;
    juce::String cpu;
    int ramMegabytes = 0;  // whole MiB plus one
    juce::String operatingSystem;
    bool hasAvx = false;

    static MachineFacts Query();
};

// A read-only text report on the machine, the application and the installed voice
// libraries, with a button that copies it to the clipboard.
class SystemInfoComponent : public juce::Component {
public:
    SystemInfoComponent(bool ara, const juce::String& pluginType, const juce::String& hostName,
                        const std::vector<SpeakerInformation_V2>& speakers);
    ~SystemInfoComponent() override;

    // The report's text, lines ending in CR LF.
    static juce::String BuildReport(const MachineFacts& machine, bool ara, const juce::String& pluginType,
                                    const juce::String& hostName, const juce::String& voiceLibraryText);
    static juce::String BuildVoiceLibraryText(const std::vector<SpeakerInformation_V2>& speakers);
    // The dialog: 500 x 400, "System information", closed by Escape, centred around the component.
    static void FillDialogOptions(juce::DialogWindow::LaunchOptions& options, juce::Component* content,
                                  juce::Component* centreAround);

    juce::TextEditor& GetReportView() { return reportView; }
    juce::TextButton& GetCopyButton() { return copyButton; }

    void lookAndFeelChanged() override;
    void paint(juce::Graphics&) override;
    void resized() override;

private:
    juce::TextEditor reportView;
    juce::TextButton copyButton;
    juce::String pluginType;
    juce::String hostName;
    bool ara;
    juce::String voiceLibraryText;
};

}  // namespace cantelo
