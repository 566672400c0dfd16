/*
 * Checks the text of the system information report, the contents and launch options of the two
 * information dialogs, the opening of the notices, and a helper that sets a label's text. The
 * report is built by static functions from plain data, so fixed sample facts allow the exact text
 * to be compared without a window. Where a click or an accessibility event matters, the component
 * sits in a test window instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/widgets/AccessibilityEvents.h"
#include "app/widgets/SetLabelTextIfChanged.h"
#include "app/widgets/SystemInfoComponent.h"
#include "app/widgets/VersionInfoContent.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

using namespace juce;

// Fixed facts, so the expected report can be written out in full. The memory is one above 16 x
// 1024 = 16384, so a value rounded to whole gigabytes would show up as a difference.
MachineFacts SampleMachine() {
    MachineFacts facts;
    facts.deviceName = "studio-pc";
    facts.cpu = "Example CPU 3000";
    facts.ramMegabytes = 16385;
    facts.operatingSystem = "Linux";
    facts.hasAvx = true;
    return facts;
}

// Covers a speaker with two voices, one with none and one with a single voice. The voiceless one
// stands in the middle, where a stray block or blank line for it would break the expected text.
// The older voice has no emotions, which leaves out its emotions line.
std::vector<SpeakerInformation_V2> SampleSpeakers() {
    SpeakerInformation_V2 first;
    first.speakerName = "Aoi";
    VoiceInformation_V2 older, newer;
    older.version = "1.0.0";
    newer.version = "1.1.0";
    newer.emotions = {"Normal", "Power"};
    first.voices = {older, newer};
    SpeakerInformation_V2 second;
    second.speakerName = "Ren";
    VoiceInformation_V2 only;
    only.version = "2.0.0";
    only.emotions = {"Soft"};
    second.voices = {only};
    SpeakerInformation_V2 voiceless;
    voiceless.speakerName = "Nobody";
    return {first, voiceless, second};
}

}  // namespace

TEST(SystemInfoReport, HostReportWithoutPluginOrVoicesEndsWithTheAraLine) {
    // The empty plugin type, host and voice text drop their lines and the whole voice section. The
    // version is not among the arguments, so the literal here and in the next test must follow the
    // program's version.
    const String report = SystemInfoComponent::BuildReport(SampleMachine(), true, {}, {}, {});
    EXPECT_EQ(report,
              "## System Information ##\r\n"
              "\r\n"
              "[Machine Information]\r\n"
              "DeviceName: studio-pc\r\n"
              "CPU:        Example CPU 3000\r\n"
              "RAM:        16385 MB\r\n"
              "OS:         Linux\r\n"
              "64-bit:     yes\r\n"
              "AVX:        yes\r\n"
              "\r\n"
              "[App Information]\r\n"
              "Version:    1.19.2.0\r\n"
              "ARA:        yes\r\n");
}

TEST(SystemInfoReport, PluginReportListsTypeHostAndVoiceBlocks) {
    MachineFacts machine = SampleMachine();
    machine.hasAvx = false;
    const String voices = SystemInfoComponent::BuildVoiceLibraryText(SampleSpeakers());
    // There is one block for each voice, not for each speaker, so Aoi appears twice. A blank line
    // separates the blocks, with none before the first or after the last.
    EXPECT_EQ(voices,
              "Speaker:    Aoi\r\nVersion:    1.0.0\r\n"
              "\r\nSpeaker:    Aoi\r\nVersion:    1.1.0\r\nEmotions:   Normal,Power\r\n"
              "\r\nSpeaker:    Ren\r\nVersion:    2.0.0\r\nEmotions:   Soft\r\n");
    const String report = SystemInfoComponent::BuildReport(machine, false, "VST3", "Some Host", voices);
    EXPECT_TRUE(report.contains("AVX:        no\r\n"));
    // One long piece rather than several short ones, so the order of the lines and the blank line
    // between the sections are checked as well.
    EXPECT_TRUE(
        report.contains("[App Information]\r\nPluginType: VST3\r\nHost:       Some Host\r\n"
                        "Version:    1.19.2.0\r\nARA:        no\r\n\r\n[Voice Library Information]\r\n"
                        "Speaker:    Aoi\r\n"));
    EXPECT_TRUE(report.endsWith("Emotions:   Soft\r\n"));
}

TEST(SystemInfoComponent, LayoutAndCopyButton) {
    TestWindow window(520, 420);
    SystemInfoComponent info(true, {}, {}, SampleSpeakers());
    info.setBounds(0, 0, 500, 400);
    window.addAndMakeVisible(info);
    // With a margin of 10 in 500 x 400, the button is 500 - 20 = 480 wide and starts at 400 - 10 -
    // 30 = 360. The view ends 10 above it: 360 - 10 - 10 = 340 high.
    EXPECT_EQ(info.GetCopyButton().getBounds(), Rectangle<int>(10, 360, 480, 30));
    EXPECT_EQ(info.GetReportView().getBounds(), Rectangle<int>(10, 10, 480, 340));
    EXPECT_TRUE(info.GetReportView().isReadOnly());
    EXPECT_TRUE(info.GetReportView().isMultiLine());
    // The view keeps the report's lines (it shows line ends its own way).
    EXPECT_TRUE(info.GetReportView().getText().startsWith("## System Information ##"));
    // The component is given no machine facts, so only the fixed headings can be expected, not the
    // values below them.
    EXPECT_TRUE(info.GetReportView().getText().contains("[Machine Information]"));
    EXPECT_TRUE(info.GetReportView().getText().contains("[Voice Library Information]"));
    EXPECT_EQ(info.GetCopyButton().getButtonText(), "Copy to clipboard");

    // Puts other text on the clipboard first, so that a match below can only come from the click
    // and not from an earlier copy.
    SystemClipboard::copyTextToClipboard("before");
    window.Click(info.GetCopyButton());
    EXPECT_EQ(SystemClipboard::getTextFromClipboard(), info.GetReportView().getText());
}

TEST(SystemInfoComponent, DialogOptions) {
    Component centre;
    DialogWindow::LaunchOptions options;
    auto* content = new SystemInfoComponent(true, {}, {}, {});
    SystemInfoComponent::FillDialogOptions(options, content, &centre);
    EXPECT_EQ(options.content.get(), content);
    // The test sets no size of its own; 500 x 400 has to be in place once the options are filled.
    EXPECT_EQ(content->getWidth(), 500);
    EXPECT_EQ(content->getHeight(), 400);
    EXPECT_EQ(options.dialogTitle, "System information");
    EXPECT_TRUE(options.escapeKeyTriggersCloseButton);
    EXPECT_FALSE(options.useNativeTitleBar);
    EXPECT_FALSE(options.resizable);
    EXPECT_EQ(options.componentToCentreAround, &centre);
}

TEST(VersionInfoContent, LayoutAndDialogOptions) {
    auto* content = new VersionInfoContent("Cantelo Version 1.19.2.0", {});
    DialogWindow::LaunchOptions options;
    VersionInfoContent::FillDialogOptions(options, content, nullptr);
    EXPECT_EQ(options.dialogTitle, "Version information");
    EXPECT_EQ(content->getBounds().getWidth(), 300);
    // The label keeps a margin of 5: 300 - 10 = 290 wide. The button begins where the label ends,
    // at 5 + 170 = 175, and is centred: (300 - 120) / 2 = 90.
    EXPECT_EQ(content->GetVersionLabel().getBounds(), Rectangle<int>(5, 5, 290, 170));
    EXPECT_EQ(content->GetLicensingButton().getBounds(), Rectangle<int>(90, 175, 120, 20));
    EXPECT_EQ(content->GetVersionLabel().getText(), "Cantelo Version 1.19.2.0");
    EXPECT_EQ(content->GetLicensingButton().getButtonText(), "Third Party Licensing");
}

TEST(VersionInfoContent, MissingNoticesOpenNothing) {
    // Three ways to have no notices: an empty path, a relative one, and an absolute one that does
    // not exist. The last is built from the temporary folder so that it is absolute on every
    // platform.
    EXPECT_FALSE(VersionInfoContent::OpenNotices({}));
    EXPECT_FALSE(VersionInfoContent::OpenNotices("relative/notices"));
    EXPECT_FALSE(VersionInfoContent::OpenNotices(
        File::getSpecialLocation(File::tempDirectory).getChildFile("cantelo-no-such-notices").getFullPathName()));
}

TEST(SetLabelTextIfChanged, OnlyChangedTextIsSetAndAnnounced) {
    TestWindow window(200, 100);
    Label label;
    label.setBounds(10, 10, 100, 20);
    window.addAndMakeVisible(label);
    int titleEvents = 0;
    // Filters by component and event, as the window and other components may announce things too.
    // Declared after the counter it refers to, so it is gone before the counter is.
    const AccessibilityEvents::ScopedObserver observer([&](const Component& c, AccessibilityEvent e) {
        if (&c == &label && e == AccessibilityEvent::titleChanged) ++titleEvents;
    });
    struct Counting : Label::Listener {
        void labelTextChanged(Label*) override { ++changes; }
        int changes = 0;
    } listener;
    label.addListener(&listener);

    SetLabelTextIfChanged(label, "C4");
    EXPECT_EQ(label.getText(), "C4");
    EXPECT_EQ(titleEvents, 1);
    SetLabelTextIfChanged(label, "C4");
    EXPECT_EQ(titleEvents, 1);
    // A change of case alone counts as a new text: "c4" is set and announced although "C4" was
    // there.
    SetLabelTextIfChanged(label, "c4");
    EXPECT_EQ(titleEvents, 2);
    // The three calls above, two of them with a new text, must not reach the label's listeners.
    EXPECT_EQ(listener.changes, 0);
    // The listener is destroyed before the label, which holds just a pointer to it.
    label.removeListener(&listener);
}

}  // namespace cantelo
