#include "app/widgets/VersionInfoContent.h"

#include "app/look/LookAndFeel_NW.h"

namespace {

constexpr int kMargin = 5;
constexpr int kButtonStripHeight = 20;
constexpr int kButtonWidth = 120;
constexpr int kDialogWidth = 300;
constexpr int kDialogHeight = 200;

}  // namespace

VersionInfoContent::VersionInfoContent(const juce::String& versionText, const juce::String& path)
    : versionLabel(juce::String(), versionText),
      licensingButton(juce::translate("Third Party Licensing")),
      noticePath(path) {
    addAndMakeVisible(versionLabel);
    addAndMakeVisible(licensingButton);
    licensingButton.addListener(this);
}

VersionInfoContent::~VersionInfoContent() {
    licensingButton.removeListener(this);
}

void VersionInfoContent::FillDialogOptions(juce::DialogWindow::LaunchOptions& options, juce::Component* content,
                                           juce::Component* centreAround) {
    content->setSize(kDialogWidth, kDialogHeight);
    options.content.setOwned(content);
    options.dialogTitle = juce::translate("Version information");
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.componentToCentreAround = centreAround;
}

bool VersionInfoContent::OpenNotices(const juce::String& path) {
    if (path.isEmpty() || !juce::File::isAbsolutePath(path)) return false;
    const juce::File notices(path);
    if (!notices.exists()) return false;
    return notices.startAsProcess();
}

void VersionInfoContent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
}

void VersionInfoContent::resized() {
    const int w = juce::jmax(0, getWidth() - 2 * kMargin);
    const int h = juce::jmax(0, getHeight() - 2 * kMargin);
    const int l = h - kButtonStripHeight;
    versionLabel.setBounds(kMargin, kMargin, w, l);
    const int c = (w - kButtonWidth) / 2;
    licensingButton.setBounds(kMargin + c, kMargin + l, juce::jmax(0, w - 2 * c), juce::jmax(0, h - l));
}

void VersionInfoContent::buttonClicked(juce::Button* button) {
    if (button == &licensingButton) OpenNotices(noticePath);
}
