/*
 * Composes a plain-text report and shows it in a read-only editor above a copy button. The
 * constructor turns the speaker records into text, queries the machine and joins both into the
 * report once; nothing refreshes it later. The text builders are static and work only from their
 * arguments and the application version, so they need no component. FillDialogOptions separately
 * prepares the launch options for a dialog around a given content component.
 */
#include "app/widgets/SystemInfoComponent.h"

#include "app/common/AppVersion.h"

namespace cantelo {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr float kReportFontHeight = 12.0f;
constexpr int kMargin = 10;
constexpr int kButtonHeight = 30;
constexpr int kDialogWidth = 500;
constexpr int kDialogHeight = 400;

juce::String YesNo(bool value) {
    return value ? "yes" : "no";
}

void AddLine(juce::String& text, const juce::String& line) {
    text << line << kLineEnd;
}

}  // namespace

MachineFacts MachineFacts::Query() {
    MachineFacts facts;
    facts.deviceName = juce::SystemStats::getComputerName();
    facts.cpu = juce::SystemStats::getCpuModel().trim();
    // The reading is raised by one, so 16383 is reported as 16384.
    facts.ramMegabytes = juce::SystemStats::getMemorySizeInMegabytes() + 1;
    facts.operatingSystem = juce::SystemStats::getOperatingSystemName();
    facts.hasAvx = juce::SystemStats::hasAVX();
    return facts;
}

SystemInfoComponent::SystemInfoComponent(bool araFlag, const juce::String& type, const juce::String& host,
                                         const std::vector<SpeakerInformation_V2>& speakers)
    : copyButton(juce::translate("Copy to clipboard")),
      pluginType(type),
      hostName(host),
      ara(araFlag),
      voiceLibraryText(BuildVoiceLibraryText(speakers)) {
    addAndMakeVisible(reportView);
    reportView.setReadOnly(true);
    reportView.setMultiLine(true, true);
    // The font has to be set before the text, because a TextEditor applies setFont only to text
    // added afterwards.
    reportView.setFont(juce::Font(kReportFontHeight));
    reportView.setText(BuildReport(MachineFacts::Query(), ara, pluginType, hostName, voiceLibraryText), false);

    addAndMakeVisible(copyButton);
    // The text is read from the editor at the moment of the click. Capturing this is sound because
    // the button is a member and goes away with the component.
    copyButton.onClick = [this] { juce::SystemClipboard::copyTextToClipboard(reportView.getText()); };
}

SystemInfoComponent::~SystemInfoComponent() = default;

// Writes one block per voice, so a speaker with two voices is named twice and a speaker with none
// does not appear. Without any voice the result is empty, which makes BuildReport leave out the
// whole section.
juce::String SystemInfoComponent::BuildVoiceLibraryText(const std::vector<SpeakerInformation_V2>& speakers) {
    juce::String text;
    bool first = true;
    for (const SpeakerInformation_V2& speaker : speakers) {
        for (const VoiceInformation_V2& voice : speaker.voices) {
            // The blank line goes before every block but the first, so the text neither starts nor
            // ends with one.
            if (!first) text << kLineEnd;
            first = false;
            AddLine(text, "Speaker:    " + speaker.speakerName);
            AddLine(text, "Version:    " + voice.version);
            juce::StringArray emotions;
            for (const juce::String& emotion : voice.emotions) emotions.add(emotion);
            const juce::String joined = emotions.joinIntoString(",");
            if (joined.isNotEmpty()) AddLine(text, "Emotions:   " + joined);
        }
    }
    return text;
}

// Labels are padded to 12 characters so that the values line up in a fixed-width font; a new label
// should keep that width here and in BuildVoiceLibraryText.
juce::String SystemInfoComponent::BuildReport(const MachineFacts& machine, bool araFlag, const juce::String& type,
                                              const juce::String& host, const juce::String& voiceLibraries) {
    juce::String text;
    AddLine(text, "## System Information ##");
    AddLine(text, {});
    AddLine(text, "[Machine Information]");
    AddLine(text, "DeviceName: " + machine.deviceName);
    AddLine(text, "CPU:        " + machine.cpu);
    AddLine(text, "RAM:        " + juce::String(machine.ramMegabytes) + " MB");
    AddLine(text, "OS:         " + machine.operatingSystem);
    AddLine(text, "64-bit:     yes");
    AddLine(text, "AVX:        " + YesNo(machine.hasAvx));
    AddLine(text, {});
    AddLine(text, "[App Information]");
    if (type.isNotEmpty()) AddLine(text, "PluginType: " + type);
    if (host.isNotEmpty()) AddLine(text, "Host:       " + host);
    AddLine(text, juce::String("Version:    ") + kApplicationVersion);
    AddLine(text, "ARA:        " + YesNo(araFlag));
    if (voiceLibraries.isNotEmpty()) {
        AddLine(text, {});
        AddLine(text, "[Voice Library Information]");
        // Appended without AddLine, since each line of this text already carries its own line end.
        text << voiceLibraries;
    }
    return text;
}

// The options take ownership of content, so it must be a non-null heap object that the caller does
// not delete. Its size is set here because the dialog takes its initial size from its content.
void SystemInfoComponent::FillDialogOptions(juce::DialogWindow::LaunchOptions& options, juce::Component* content,
                                            juce::Component* centreAround) {
    content->setSize(kDialogWidth, kDialogHeight);
    options.content.setOwned(content);
    options.dialogTitle = juce::translate("System information");
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.componentToCentreAround = centreAround;
}

void SystemInfoComponent::lookAndFeelChanged() {
    copyButton.setButtonText(juce::translate("Copy to clipboard"));
}

void SystemInfoComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(juce::TextEditor::backgroundColourId));
}

// The button gets its height first and the editor what remains. At 500 x 400, w is 480 and h is
// 380: the button sits at y 360 with height 30, and the editor is 350 - 10 = 340 high, ending 10
// pixels above it. In a very low window the gap shrinks to zero before any height could turn
// negative.
void SystemInfoComponent::resized() {
    const int w = juce::jmax(0, getWidth() - 2 * kMargin);
    const int h = juce::jmax(0, getHeight() - 2 * kMargin);
    const int b = juce::jmin(h, kButtonHeight);
    copyButton.setBounds(kMargin, kMargin + h - b, w, b);
    reportView.setBounds(kMargin, kMargin, w, (h - b) - juce::jmin(h - b, kMargin));
}

}  // namespace cantelo
