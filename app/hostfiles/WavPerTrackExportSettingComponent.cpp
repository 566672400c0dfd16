/*
 * Builds the per-track export dialog, with a column of track toggles on the left and the folder,
 * timing and format controls on the right. A toggle's position in trackToggles is the track's
 * index, and GetTickedTracks depends on that. Each click on a toggle updates the OK button, and OK
 * and Cancel end the enclosing dialog window with a result code.
 */
#include "app/hostfiles/WavPerTrackExportSettingComponent.h"

#include <algorithm>

#include "app/common/Config.h"

namespace cantelo {

using namespace ExportDialogLayout;

namespace {

constexpr int kTimingTop = 75;
// The format section starts here and is 225 high, so it ends at 345 and leaves 55 below it at the
// minimum height of 400.
constexpr int kRangeTop = 120;

ExportPathRow::Options PerTrackFolder() {
    ExportPathRow::Options options;
    options.folder = true;
    options.chooserTitle = TRANS("Choose an export directory");
    options.initialPath = DefaultExportFolder().getFullPathName();
    options.accessibleDescription = TRANS("Folder");
    return options;
}

}  // namespace

// The tracks must be given in project order without gaps. A track that can't be exported still
// gets a toggle, disabled, so the positions stay equal to the indices.
WavPerTrackExportSettingComponent::WavPerTrackExportSettingComponent(juce::Range<double> loopRange,
                                                                     std::vector<TrackInfo> tracks)
    : pathRow(PerTrackFolder()), format(loopRange) {
    okButton.setButtonText(TRANS("OK"));
    cancelButton.setButtonText(TRANS("Cancel"));
    okButton.setEnabled(false);
    bool ticked = false;
    for (const auto& track : tracks) {
        auto toggle = std::make_unique<juce::ToggleButton>(track.name);
        toggle->setEnabled(track.enabled);
        // Ticks the first track that can be exported: with disabled, enabled, enabled, index 1
        // starts ticked. With none, OK stays disabled.
        if (track.enabled && !ticked) {
            toggle->setToggleState(true, juce::dontSendNotification);
            ticked = true;
        }
        toggle->onClick = [this] { UpdateOkButton(); };
        addAndMakeVisible(*toggle);
        trackToggles.push_back(std::move(toggle));
    }
    okButton.setEnabled(ticked);

    SetUpExportHeading(*this, trackHeading, TRANS("Track"));
    SetUpExportHeading(*this, locationHeading, TRANS("Location"));
    addAndMakeVisible(pathRow);
    timingToggle.setButtonText(TRANS("Export Timing Data"));
    // The stored setting gives just the starting state; changing the toggle here does not write it
    // back.
    timingToggle.setToggleState(Config::GetInstance().GetNeedToCreateLabFile(), juce::dontSendNotification);
    addAndMakeVisible(timingToggle);
    addAndMakeVisible(format);
    // Per-track files replace files of the same name without asking.
    okButton.onClick = [this] {
        // Outside a DialogWindow there is nothing to end, and the click has no effect.
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>()) window->exitModalState(1);
    };
    cancelButton.onClick = [this] {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>()) window->exitModalState(0);
    };
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
    // Grows by a row per track, with three more for the heading, margins and buttons, so a long
    // list makes the dialog taller; there is no scrolling.
    setSize(kWidth, std::max(kMinimumHeight, (static_cast<int>(tracks.size()) + 3) * kRow));
}

WavPerTrackExportSettingComponent::~WavPerTrackExportSettingComponent() = default;

// Walking the toggles by position gives the indices in ascending order without duplicates.
std::vector<int> WavPerTrackExportSettingComponent::GetTickedTracks() const {
    std::vector<int> ticked;
    for (size_t i = 0; i < trackToggles.size(); ++i)
        if (trackToggles[i]->getToggleState()) ticked.push_back(static_cast<int>(i));
    return ticked;
}

void WavPerTrackExportSettingComponent::UpdateOkButton() { okButton.setEnabled(!GetTickedTracks().empty()); }

void WavPerTrackExportSettingComponent::resized() {
    const int contentWidth = getWidth() - 2 * kMargin;
    // Integer division can drop a pixel; the right column takes it through contentWidth - half.
    const int half = contentWidth / 2;
    trackHeading.setBounds(kMargin, kMargin, half, kRow);
    int y = kMargin + kRow;
    for (auto& toggle : trackToggles) {
        toggle->setBounds(kMargin, y, half, kRow);
        y += kRow;
    }
    const int left = kMargin + half;
    // One margin further in than the headings' right edge, and shared by the controls of the right
    // column.
    const int controlsRight = getWidth() - 2 * kMargin;
    locationHeading.setBounds(left, kMargin, contentWidth - half, kRow);
    pathRow.setBounds(left + kMargin, kMargin + kRow, controlsRight - left - kMargin, kRow);
    timingToggle.setBounds(left + kMargin, kTimingTop, controlsRight - left - kMargin, kRow);
    format.setBounds(left, kRangeTop, controlsRight - left, WavFormatSection::kHeight);
    ExportDialogLayout::PlaceButtons(*this, okButton, cancelButton);
}

}  // namespace cantelo
