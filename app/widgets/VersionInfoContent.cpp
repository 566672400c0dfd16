/*
 * Shows a version label above a centred button that opens the licence notices. The path given to
 * the constructor is only stored; it is checked in OpenNotices at each click, so notices that
 * appear later are still found. FillDialogOptions sets up a dialog for a given content component.
 */
#include "app/widgets/VersionInfoContent.h"

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr int kVersionMargin = 5;
constexpr int kButtonStripHeight = 20;
constexpr int kVersionButtonWidth = 120;
constexpr int kVersionDialogWidth = 300;
constexpr int kVersionDialogHeight = 200;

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
    content->setSize(kVersionDialogWidth, kVersionDialogHeight);
    // Ownership passes to the options here, so content must come from new and must not be deleted
    // by the caller.
    options.content.setOwned(content);
    options.dialogTitle = juce::translate("Version information");
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.componentToCentreAround = centreAround;
}

bool VersionInfoContent::OpenNotices(const juce::String& path) {
    // A relative path is refused before the File is made, because juce::File expects an absolute
    // one.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path)) return false;
    const juce::File notices(path);
    if (!notices.exists()) return false;
    return notices.startAsProcess();
}

void VersionInfoContent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
}

// At 300 x 200, w is 290 and l is 170, so the label is 290 x 170. c is 85, which puts the button
// at x 90, y 175 with a size of 120 x 20. When w is below 120, c turns negative and the button
// overhangs both sides evenly.
void VersionInfoContent::resized() {
    const int w = juce::jmax(0, getWidth() - 2 * kVersionMargin);
    const int h = juce::jmax(0, getHeight() - 2 * kVersionMargin);
    const int l = h - kButtonStripHeight;
    versionLabel.setBounds(kVersionMargin, kVersionMargin, w, l);
    const int c = (w - kVersionButtonWidth) / 2;
    licensingButton.setBounds(kVersionMargin + c, kVersionMargin + l, juce::jmax(0, w - 2 * c), juce::jmax(0, h - l));
}

void VersionInfoContent::buttonClicked(juce::Button* button) {
    if (button == &licensingButton) OpenNotices(noticePath);
}

}  // namespace cantelo
