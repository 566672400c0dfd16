/*
 * Provides the frame shared by import dialogs: the Import and Cancel buttons, captions, margins
 * and the way a result leaves the dialog. Import asks the derived class for its number through
 * ImportResult, Cancel gives 0, and both go through EndDialog. Derived classes call PlaceButtons
 * from their own resized.
 */
#include "app/preferences/ImportSettingContent.h"

#include "app/look/LookAndFeel_NW.h"
#include "app/widgets/ModalDialogLaunch.h"

namespace cantelo {

namespace {

constexpr float kCaptionFontHeight = 17.0f;
constexpr int kButtonWidth = 80;
constexpr int kImportFromRight = 190;
constexpr int kCancelFromRight = 95;
constexpr int kButtonsFromBottom = 45;

}  // namespace

ImportSettingContent::ImportSettingContent() {
    importButton.setButtonText(TRANS("Import"));
    importButton.onClick = [this] { EndDialog(ImportResult()); };
    addAndMakeVisible(importButton);
    cancelButton.setButtonText(TRANS("Cancel"));
    cancelButton.onClick = [this] { EndDialog(0); };
    addAndMakeVisible(cancelButton);
}

// Only fills in the options; launching is left to the caller. The content is set as non-owned, so
// the dialog does not delete it and the caller must keep it alive while the dialog is open.
void ImportSettingContent::ShowDialog(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                                      ImportSettingContent* content, juce::Component* centreAround) {
    options.content.setNonOwned(content);
    options.dialogTitle = title;
    // findColour needs a colour that is registered, so a look without this background uses the
    // standard window colour.
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    options.dialogBackgroundColour = look.isColourSpecified(LookAndFeel_NW::Background)
                                         ? look.findColour(LookAndFeel_NW::Background)
                                         : look.findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.componentToCentreAround = centreAround;
}

juce::Font ImportSettingContent::CaptionFont() {
    return juce::Font(kCaptionFontHeight, juce::Font::bold);
}

void ImportSettingContent::AddCaption(juce::Label& label, const juce::String& text) {
    label.setText(text, juce::dontSendNotification);
    label.setFont(CaptionFont());
    label.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(label);
}

// An area wholly outside the margin comes back empty.
juce::Rectangle<int> ImportSettingContent::WithinMargin(juce::Rectangle<int> area) const {
    return area.getIntersection(getLocalBounds().reduced(kMargin));
}

void ImportSettingContent::PlaceButtons() {
    const int y = getHeight() - kButtonsFromBottom;
    // Import spans 190 to 110 pixels from the right edge and Cancel 95 to 15, which leaves 15
    // between them.
    importButton.setBounds(getWidth() - kImportFromRight, y, kButtonWidth, kRowHeight);
    cancelButton.setBounds(getWidth() - kCancelFromRight, y, kButtonWidth, kRowHeight);
}

void ImportSettingContent::EndDialog(int result) {
    // A set onResult replaces the normal ending: it receives the number, and the enclosing dialog
    // is not ended here.
    if (onResult) {
        onResult(result);
        return;
    }
    EndEnclosingDialog(*this, result);
}

}  // namespace cantelo
