/*
 * Builds the export dialog and turns its fields into one call of onExport or onCancel. The text of
 * the path field is the only record of the target: the chooser writes it through OnFileChosen, the
 * user may edit it, and GetTargetFile parses it when needed. Both buttons go through Exit, which
 * may first ask about replacing a file, and then Finish makes the call. The chooser and the
 * question answer later, so their callbacks hold weak references and do nothing once the dialog is
 * gone.
 */
#include "app/plugincontent/ExportSettingComponent.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/plugincontent/ReplaceQuestion.h"

namespace cantelo {

namespace {

constexpr float kCaptionHeight = 17.0f;
constexpr int kExportMargin = 15;
constexpr int kExportIndent = 30;
constexpr int kExportRow = 30;
constexpr int kBrowseWidth = 80;
constexpr int kExportButtonWidth = 80;
constexpr int kBottomGap = 45;
constexpr double kLabelShare = 0.3;

struct BitDepthItem {
    const char* text;
    int id;
};
// The ids are the bit depths themselves, so GetBitDepth can return the selected id directly. An id
// must not be 0, which a combo box uses for no selection.
constexpr BitDepthItem kBitDepths[] = {{"16 bit", 16}, {"24 bit", 24}, {"32 bit float", 32}};
constexpr int kDefaultBitDepth = 16;

void StyleCaption(juce::Label& caption, const juce::String& text) {
    caption.setText(text, juce::dontSendNotification);
    caption.setFont(juce::Font(kCaptionHeight, juce::Font::bold));
    caption.setJustificationType(juce::Justification::topLeft);
}

// The folder the last chooser was opened in, else the user's documents.
juce::File ChooserFolder() {
    const juce::String stored = Config::GetInstance().GetDefaultChooserDir();
    // A juce::File must be built from an absolute path, so an empty or relative stored value falls
    // through to the documents folder.
    if (stored.isNotEmpty() && juce::File::isAbsolutePath(stored)) return juce::File(stored);
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

}  // namespace

ExportSettingComponent::ExportSettingComponent(const juce::String& actionText) {
    StyleCaption(locationCaption, TRANS("Location"));
    addAndMakeVisible(locationCaption);

    // The look and feel hands over a new button that the caller owns, and its concrete type may
    // vary; resized allows for that.
    browseButton.reset(getLookAndFeel().createFilenameComponentBrowseButton("..."));
    addAndMakeVisible(*browseButton);
    browseButton->onClick = [this] { ShowChooser(); };
    browseButton->setTitle(TRANS("Choose an export file"));

    pathField.setName("FilePathLabel");
    pathField.setText(ChooserFolder().getChildFile("export.wav").getFullPathName(), juce::dontSendNotification);
    pathField.setColour(juce::Label::backgroundColourId, findColour(LookAndFeel_NW::FrameBackground));
    // A double click starts editing, a single click does not, and losing the focus keeps the typed
    // text.
    pathField.setEditable(false, true, false);
    pathField.setMinimumHorizontalScale(1.0f);
    pathField.setDescription(TRANS("File"));
    addAndMakeVisible(pathField);

    timingToggle.setButtonText(TRANS("Export Timing Data"));
    timingToggle.setClickingTogglesState(true);
    timingToggle.setToggleState(Config::GetInstance().GetNeedToCreateLabFile(), juce::dontSendNotification);
    addAndMakeVisible(timingToggle);

    StyleCaption(formatCaption, TRANS("Format"));
    addAndMakeVisible(formatCaption);

    bitDepthLabel.setName("BitDepthLabel");
    bitDepthLabel.setText(TRANS("Bit Depth:"), juce::dontSendNotification);
    bitDepthLabel.setJustificationType(juce::Justification::centredRight);
    bitDepthLabel.setAccessible(false);
    // Attached on the left, the label follows the box into its parent and moves with it, so it is
    // neither added nor placed separately.
    bitDepthLabel.attachToComponent(&bitDepthBox, true);
    bitDepthBox.setName("BitDepthComboBox");
    for (const auto& item : kBitDepths) bitDepthBox.addItem(item.text, item.id);
    bitDepthBox.setSelectedId(kDefaultBitDepth, juce::dontSendNotification);
    // The box carries the label's text as its accessible title, without the trailing colon; the
    // label itself is hidden from screen readers so that the text is not announced twice.
    bitDepthBox.setTitle(bitDepthLabel.getText().trimCharactersAtEnd(juce::CharPointer_UTF8(":\xef\xbc\x9a")));
    addAndMakeVisible(bitDepthBox);

    actionButton.setButtonText(actionText);
    cancelButton.setButtonText(TRANS("Cancel"));
    addAndMakeVisible(actionButton);
    addAndMakeVisible(cancelButton);
    actionButton.onClick = [this] { Exit(1); };
    cancelButton.onClick = [this] { Exit(0); };
    // The size comes last because it triggers resized, which dereferences browseButton.
    setSize(kWidth, kHeight);
}

ExportSettingComponent::~ExportSettingComponent() {
    // Clears the weak references before the members are destroyed, so a late callback finds null.
    masterReference.clear();
}

void ExportSettingComponent::ShowChooser() {
    // The chooser must outlive launchAsync, hence the member; opening another one destroys the
    // previous.
    chooser = std::make_unique<juce::FileChooser>(TRANS("Choose an export file"), GetTargetFile(), juce::String());
    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                      juce::FileBrowserComponent::warnAboutOverwriting;
    const juce::WeakReference<ExportSettingComponent> self(this);
    chooser->launchAsync(flags, [self](const juce::FileChooser& done) {
        if (auto* dialog = self.get()) dialog->OnFileChosen(done.getResult());
    });
}

void ExportSettingComponent::OnFileChosen(const juce::File& chosen) {
    if (chosen == juce::File()) return;
    Config::GetInstance().SetDefaultChooserDir(chosen.getParentDirectory().getFullPathName());
    const juce::String path = chosen.getFullPathName();
    const int dot = path.lastIndexOfChar('.');
    const int separator = path.lastIndexOfChar(juce::File::getSeparatorChar());
    // A dot counts only after the last separator: "/a.b/song" has its dot at 2 and its separator
    // at 4, so it has no extension and becomes "/a.b/song.wav". The comparison below is
    // case-sensitive, so "song.WAV" becomes "song.WAV.wav".
    const juce::String extension = dot > separator ? path.substring(dot) : juce::String();
    juce::File target = chosen;
    if (extension != ".wav") target = chosen.getSiblingFile(chosen.getFileName() + ".wav");
    pathField.setText(target.getFullPathName(), juce::sendNotification);
    // Stores the file as picked, not the target with the added extension, because the chooser's
    // overwrite warning covered only the picked name.
    confirmedByChooser = chosen;
}

juce::File ExportSettingComponent::GetTargetFile() const {
    const juce::String text = pathField.getText();
    // Empty or relative text yields an empty juce::File instead of being resolved against some
    // folder.
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}

int ExportSettingComponent::GetBitDepth() const {
    const int id = bitDepthBox.getSelectedId();
    return id > 0 ? id : kDefaultBitDepth;
}

void ExportSettingComponent::Exit(int result) {
    const juce::File target = GetTargetFile();
    // The chooser asked only about the file picked there: a path typed in since, or one
    // that got its extension added afterwards, is asked about here.
    if (result != 0 && plugincontent::NeedsReplaceQuestion(target, confirmedByChooser)) {
        // The answer goes straight to Finish, so declining the replacement ends in onCancel, just
        // as the cancel button does. Exit returns at once, and Finish reads the fields when the
        // answer arrives.
        const juce::WeakReference<ExportSettingComponent> self(this);
        plugincontent::AskToReplace(target, this, [self](bool replace) {
            if (auto* dialog = self.get()) dialog->Finish(replace);
        });
        return;
    }
    Finish(result == 1);
}

// Does not hide or delete the dialog; that is left to the callbacks. A callback that is not set is
// skipped.
void ExportSettingComponent::Finish(bool exportIt) {
    if (exportIt) {
        if (onExport) onExport(GetTargetFile(), timingToggle.getToggleState(), GetBitDepth());
    } else if (onCancel) {
        onCancel();
    }
}

void ExportSettingComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
}

void ExportSettingComponent::resized() {
    const int w = getWidth();
    const int h = getHeight();
    const int inner = std::max(w - 2 * kExportMargin, 0);
    locationCaption.setBounds(kExportMargin, kExportMargin, inner, kExportRow);
    browseButton->setSize(kBrowseWidth, kExportRow);
    // The width is fitted before the button is right-aligned, since the path field then fills the
    // space up to its left edge. A button that is no TextButton keeps 80 pixels: at a width of 400
    // it starts at 290 and the field is 260 wide.
    if (auto* text = dynamic_cast<juce::TextButton*>(browseButton.get())) text->changeWidthToFitText();
    browseButton->setTopRightPosition(w - kExportIndent, kExportMargin + kExportRow);
    pathField.setBounds(kExportIndent, kExportMargin + kExportRow, browseButton->getX() - kExportIndent, kExportRow);
    timingToggle.setBounds(kExportIndent, kExportMargin + 2 * kExportRow, w - 2 * kExportIndent, kExportRow);
    formatCaption.setBounds(kExportMargin, 120, inner, kExportRow);
    // At a width of 400, inner is 370 and k is 111: the attached label uses those 111 pixels and
    // the box starts at 126.
    const int k = static_cast<int>(kLabelShare * inner);
    bitDepthBox.setBounds(kExportMargin + k, 150, std::max(inner - k, 0), kExportRow);
    // At a width of 400 the buttons span 210 to 290 and 305 to 385, with 15 pixels between them
    // and at the right edge.
    actionButton.setBounds(w - 190, h - kBottomGap, kExportButtonWidth, kExportRow);
    cancelButton.setBounds(w - 95, h - kBottomGap, kExportButtonWidth, kExportRow);
}

}  // namespace cantelo
