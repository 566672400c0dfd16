/*
 * Builds and lays out the mixdown export dialog from a path row, a format section and two buttons.
 * Both buttons go through Exit, which hands the result code, the path row and the resolved target
 * to ExitExportDialog. The caller reads the target and format from the component afterwards.
 */
#include "app/hostfiles/WavExportSettingComponent.h"

#include "app/hostfiles/WavExportRequest.h"

namespace cantelo {

using namespace ExportDialogLayout;

namespace {


ExportPathRow::Options MixdownTarget() {
    ExportPathRow::Options options;
    options.chooserTitle = TRANS("Choose an export file");
    options.filter = "*.wav";
    // The row gets the same naming rule that GetTarget applies, so both agree on the final file.
    options.targetFor = WavTargetFor;
    options.initialPath = DefaultExportFolder().getChildFile("export.wav").getFullPathName();
    options.accessibleDescription = TRANS("File");
    return options;
}

}  // namespace

WavExportSettingComponent::WavExportSettingComponent(juce::Range<double> loopRange)
    : pathRow(MixdownTarget()), format(loopRange) {
    SetUpExportHeading(*this, locationHeading, TRANS("Location"));
    addAndMakeVisible(pathRow);
    addAndMakeVisible(format);
    okButton.setButtonText(TRANS("OK"));
    cancelButton.setButtonText(TRANS("Cancel"));
    okButton.onClick = [this] { Exit(1); };
    cancelButton.onClick = [this] { Exit(0); };
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
    setSize(kWidth, kHeight);
}

WavExportSettingComponent::~WavExportSettingComponent() = default;

// An empty path is returned as it is, so that no file called just ".wav" is made up from it. The
// extension matches in any case: take.WAV is kept.
juce::File WavExportSettingComponent::GetTarget() const {
    const juce::File path = pathRow.GetTarget();
    return path == juce::File() ? path : WavTargetFor(path);
}

void WavExportSettingComponent::Exit(int result) { ExitExportDialog(*this, result, pathRow, GetTarget()); }

void WavExportSettingComponent::resized() {
    // Already two margins short of the full width, so the controls end one margin inside the
    // heading.
    const int right = getWidth() - 2 * kMargin;
    locationHeading.setBounds(kMargin, kMargin, getWidth() - 2 * kMargin, kRow);
    pathRow.setBounds(2 * kMargin, kMargin + kRow, right - 2 * kMargin, kRow);
    format.setBounds(kMargin, 2 * kRow + 2 * kMargin, right - kMargin, WavFormatSection::kHeight);
    ExportDialogLayout::PlaceButtons(*this, okButton, cancelButton);
}

}  // namespace cantelo
