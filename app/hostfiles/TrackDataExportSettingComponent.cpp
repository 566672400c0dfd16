/*
 * Builds a dialog with one radio list of tracks, a path row and a button pair, and supplies the
 * file naming rules behind that row. PathOptions gathers the filter, the starting path and the
 * rule that completes a picked name; the mobile export dialog uses it as well. The selection is
 * read from the toggles by position when asked for.
 */
#include "app/hostfiles/TrackDataExportSettingComponent.h"

namespace cantelo {

using namespace ExportDialogLayout;

namespace {

constexpr int kTracksTop = 122;
constexpr int kTrackHeadingTop = 90;
// Rows beside the tracks': the headings, the path, the buttons and the space between.
constexpr int kFixedRows = 6;

// The extensions "musicxml" and "xml" give "*.musicxml;*.xml"; an empty list lets every file show.
juce::String FilterOf(const juce::StringArray& extensions) {
    if (extensions.isEmpty()) return "*";
    juce::StringArray patterns;
    for (const auto& extension : extensions) patterns.add("*." + extension);
    return patterns.joinIntoString(";");
}

juce::String DefaultFileName(const juce::StringArray& extensions, const std::vector<juce::String>& names) {
    const juce::String stem = names.empty() || extensions.isEmpty() ? juce::String("export") : names.front();
    // A track name may hold characters that a file name cannot, and createLegalFileName removes
    // them: "Lead/1" with "xml" gives "Lead1.xml".
    return juce::File::createLegalFileName(stem + "." + extensions[0]);
}

}  // namespace

juce::File TrackDataExportSettingComponent::TargetFor(const juce::File& chosen, const juce::StringArray& extensions) {
    // The whole list is tried before anything is appended, so a pick ending in a later extension
    // keeps its name.
    for (const auto& extension : extensions)
        if (chosen.getFileExtension().equalsIgnoreCase("." + extension)) return chosen;
    if (extensions.isEmpty()) return chosen;
    // Appends rather than replaces, so a dot within the name survives: "song.v2" with "xml"
    // becomes "song.v2.xml".
    return chosen.getSiblingFile(chosen.getFileName() + "." + extensions[0]);
}

ExportPathRow::Options TrackDataExportSettingComponent::PathOptions(const juce::StringArray& wanted,
                                                                    const std::vector<juce::String>& names) {
    ExportPathRow::Options options;
    options.chooserTitle = TRANS("Choose an export file");
    options.filter = FilterOf(wanted);
    // Captures its own copy of the list, since the row keeps this function and calls it on later
    // picks, after the argument may be gone.
    options.targetFor = [wanted](const juce::File& chosen) { return TargetFor(chosen, wanted); };
    options.initialPath = DefaultExportFolder().getChildFile(DefaultFileName(wanted, names)).getFullPathName();
    options.accessibleDescription = TRANS("File");
    return options;
}

TrackDataExportSettingComponent::TrackDataExportSettingComponent(const juce::StringArray& wanted,
                                                                 std::vector<juce::String> trackNames)
    : extensions(wanted), pathRow(PathOptions(wanted, trackNames)) {
    SetUpExportHeading(*this, locationHeading, TRANS("Location"));
    SetUpExportHeading(*this, trackHeading, TRANS("Track"));
    for (const auto& name : trackNames) {
        auto toggle = std::make_unique<juce::ToggleButton>(name);
        toggle->setRadioGroupId(kRadioGroup);
        toggle->setClickingTogglesState(true);
        addAndMakeVisible(*toggle);
        trackToggles.push_back(std::move(toggle));
    }
    // The toggles share one radio group, so ticking another later clears this one.
    if (!trackToggles.empty()) trackToggles.front()->setToggleState(true, juce::dontSendNotification);
    addAndMakeVisible(pathRow);
    okButton.setButtonText(TRANS("OK"));
    cancelButton.setButtonText(TRANS("Cancel"));
    okButton.onClick = [this] { Exit(1); };
    cancelButton.onClick = [this] { Exit(0); };
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
    // Needs the toggles in place, as both the height and the layout it triggers depend on them.
    // Two tracks give (2 + 6) * 30 = 240.
    setSize(kWidth, (static_cast<int>(trackToggles.size()) + kFixedRows) * kRow);
}

TrackDataExportSettingComponent::~TrackDataExportSettingComponent() = default;

int TrackDataExportSettingComponent::GetSelectedTrackIndex() const {
    for (size_t i = 0; i < trackToggles.size(); ++i)
        if (trackToggles[i]->getToggleState()) return static_cast<int>(i);
    // Also the answer for an empty list, where 0 is not a valid position.
    return 0;
}

void TrackDataExportSettingComponent::Exit(int result) { ExitExportDialog(*this, result, pathRow, GetTarget()); }

void TrackDataExportSettingComponent::resized() {
    const int contentWidth = getWidth() - 2 * kMargin;
    locationHeading.setBounds(kMargin, kMargin, contentWidth, kRow);
    pathRow.setBounds(2 * kMargin, kMargin + kRow, getWidth() - 4 * kMargin, kRow);
    trackHeading.setBounds(kMargin, kTrackHeadingTop, contentWidth, kRow);
    int y = kTracksTop;
    for (auto& toggle : trackToggles) {
        // Toggles are 26 high in rows of 30, which leaves 4 pixels between them.
        toggle->setBounds(2 * kMargin, y, getWidth() - 4 * kMargin, kToggleHeight);
        y += kRow;
    }
    ExportDialogLayout::PlaceButtons(*this, okButton, cancelButton);
}

}  // namespace cantelo
