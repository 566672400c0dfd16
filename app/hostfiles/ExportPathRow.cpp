/*
 * Keeps the target path of an export dialog as label text and turns it into a file when asked.
 * Picks from the system's chooser and typed edits both end up in that label, and a typed edit also
 * drops the confirmation a pick had earned. The folder of a pick goes to Config, which later
 * supplies the starting folder and the base for relative paths. On leaving the dialog, target and
 * confirmed file are compared to decide whether to ask about replacing.
 */
#include "app/hostfiles/ExportPathRow.h"

#include "app/common/Config.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr float kHeadingFontHeight = 15.0f;
constexpr int kBrowsePadding = 16;

}  // namespace

juce::File DefaultExportFolder() {
    const juce::String remembered = Config::GetInstance().GetDefaultChooserDir();
    // juce::File needs an absolute path, so a remembered folder that is not one, such as an empty
    // string, gives way to the user's documents folder.
    if (juce::File::isAbsolutePath(remembered)) return juce::File(remembered);
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

void SetUpExportHeading(juce::Component& parent, juce::Label& heading, const juce::String& text) {
    heading.setText(text, juce::dontSendNotification);
    heading.setFont(juce::Font(kHeadingFontHeight, juce::Font::plain));
    heading.setBorderSize({});
    parent.addAndMakeVisible(heading);
}

ExportPathRow::ExportPathRow(Options wanted) : options(std::move(wanted)), pathLabel("FilePathLabel") {
    pathLabel.setText(options.initialPath, juce::dontSendNotification);
    pathLabel.setEditable(false, true, false);
    // At scale 1 the text is never squeezed, so a path too long for the row is cut short instead.
    pathLabel.setMinimumHorizontalScale(1.0f);
    pathLabel.setDescription(options.accessibleDescription);
    // A path typed in was not confirmed by a save dialog, even after a pick.
    pathLabel.onTextChange = [this] { confirmedFile = juce::File(); };
    addAndMakeVisible(pathLabel);
    lookAndFeelChanged();
}

ExportPathRow::~ExportPathRow() = default;

juce::File ExportPathRow::GetTarget() const {
    const juce::String path = GetPath().trim();
    if (path.isEmpty()) return {};
    if (juce::File::isAbsolutePath(path)) return juce::File(path);
    return DefaultExportFolder().getChildFile(path);
}

// The look and feel makes the button, so a change of look needs a new one with its title and click
// handler set again. The constructor calls this too, which is how the first button comes to exist.
void ExportPathRow::lookAndFeelChanged() {
    pathLabel.setColour(juce::Label::backgroundColourId, findColour(LookAndFeel_NW::FrameBackground));
    if (browseButton != nullptr) removeChildComponent(browseButton.get());
    browseButton.reset(getLookAndFeel().createFilenameComponentBrowseButton("..."));
    browseButton->setTitle(options.chooserTitle);
    browseButton->onClick = [this] { ShowChooser(); };
    addAndMakeVisible(*browseButton);
    resized();
}

void ExportPathRow::ShowChooser() {
    const juce::File start = GetTarget() != juce::File() ? GetTarget() : DefaultExportFolder();
    // The dialog runs asynchronously, so the chooser is held in a member to outlive this call. The
    // row may be deleted before the answer comes, hence the SafePointer in the callback.
    chooser = std::make_unique<juce::FileChooser>(options.chooserTitle, start, options.filter);
    const int flags = options.folder ? juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories
                                     : juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                                           juce::FileBrowserComponent::warnAboutOverwriting;
    juce::Component::SafePointer<ExportPathRow> safe(this);
    chooser->launchAsync(flags, [safe](const juce::FileChooser& closed) {
        if (safe != nullptr) safe->OnFileChosen(closed.getResult());
    });
}

void ExportPathRow::OnFileChosen(const juce::File& result) {
    if (result == juce::File()) return;
    if (options.folder) {
        Config::GetInstance().SetDefaultChooserDir(result.getFullPathName());
        pathLabel.setText(result.getFullPathName(), juce::sendNotificationSync);
    } else {
        const juce::File target = options.targetFor ? options.targetFor(result) : result;
        Config::GetInstance().SetDefaultChooserDir(target.getParentDirectory().getFullPathName());
        pathLabel.setText(target.getFullPathName(), juce::sendNotificationSync);
        // Must follow setText, whose synchronous notification runs onTextChange and clears
        // confirmedFile. The picked file is stored rather than the target: picking "take" with
        // target "take.wav" leaves the two different, as the save dialog only asked about "take".
        confirmedFile = result;
    }
}

void ExportPathRow::resized() {
    auto area = getLocalBounds();
    if (browseButton != nullptr) {
        auto* text = dynamic_cast<juce::TextButton*>(browseButton.get());
        // A button that is not a TextButton has no best width to ask for, so it gets the row's
        // height plus the padding: 46 pixels in a row of 30.
        const int width = text != nullptr ? text->getBestWidthForHeight(area.getHeight()) : area.getHeight() + kBrowsePadding;
        browseButton->setBounds(area.removeFromRight(width));
    }
    pathLabel.setBounds(area);
}

void AskToReplace(const juce::File& target, juce::Component* parent, std::function<void(int)> answered) {
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::WarningIcon, TRANS("Confirm Save As"),
        target.getFileName() + " " + TRANS("already exists.\nDo you want to replace it?"), TRANS("OK"),
        TRANS("Cancel"), parent, juce::ModalCallbackFunction::create(std::move(answered)));
}

void ExitExportDialog(juce::Component& content, int result, const ExportPathRow& path, const juce::File& target) {
    juce::Component::SafePointer<juce::Component> safe(&content);
    const auto close = [safe](int answer) {
        if (safe == nullptr) return;
        if (auto* window = safe->findParentComponentOfClass<juce::DialogWindow>()) window->exitModalState(answer);
    };
    // Cancel, a new file and the confirmed file close at once. Otherwise this returns with the
    // window still open, and the box's answer becomes the dialog's result, so Cancel there ends
    // the whole dialog with 0.
    if (result != 0 && target.existsAsFile() && target != path.GetConfirmedFile()) {
        AskToReplace(target, &content, close);
        return;
    }
    close(result);
}

void ExportDialogLayout::PlaceButtons(const juce::Component& dialog, juce::Component& ok, juce::Component& cancel) {
    constexpr int kButtonWidth = 80;
    constexpr int kOkFromRight = 190;
    constexpr int kCancelFromRight = 95;
    constexpr int kFromBottom = 45;
    // In a dialog 400 wide, OK spans 210 to 290 and Cancel 305 to 385, leaving 15 pixels between
    // them and at the right edge.
    const int top = dialog.getHeight() - kFromBottom;
    ok.setBounds(dialog.getWidth() - kOkFromRight, top, kButtonWidth, kRow);
    cancel.setBounds(dialog.getWidth() - kCancelFromRight, top, kButtonWidth, kRow);
}

}  // namespace cantelo
