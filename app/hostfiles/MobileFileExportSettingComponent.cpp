/*
 * Builds a dialog with two lists of radio toggles, one for song tracks and one for audio events,
 * above a shared path row and button pair. The constructor fills both lists and derives the height
 * from their lengths; resized then stacks them with the same measures. Selections are read back
 * from the toggles by position, and both buttons leave through ExitExportDialog.
 */
#include "app/hostfiles/MobileFileExportSettingComponent.h"

#include "app/hostfiles/TrackDataExportSettingComponent.h"

namespace cantelo {

using namespace ExportDialogLayout;

namespace {

constexpr int kSongTracksTop = 122;
constexpr int kSongHeadingTop = 90;
// Below the last song track's row: the events' heading, then their toggles.
constexpr int kEventHeadingGap = 15;
// Tied to kFixedHeight: 122 above the song rows and 45 between the lists make 167, which leaves 58
// of the 225 for the buttons. Changing one offset means adjusting the total.
constexpr int kEventTogglesGap = 45;
// Beside the rows of the toggles: the headings, the path, the buttons and the space between.
constexpr int kFixedHeight = 225;

void AddToggles(juce::Component& parent, const std::vector<juce::String>& texts, int radioGroup,
                std::vector<std::unique_ptr<juce::ToggleButton>>& toggles) {
    for (const auto& text : texts) {
        auto toggle = std::make_unique<juce::ToggleButton>(text);
        toggle->setRadioGroupId(radioGroup);
        toggle->setClickingTogglesState(true);
        parent.addAndMakeVisible(*toggle);
        toggles.push_back(std::move(toggle));
    }
    // Ticks the first toggle so that a filled list starts with a selection.
    if (!toggles.empty()) toggles.front()->setToggleState(true, juce::dontSendNotification);
}

}  // namespace

MobileFileExportSettingComponent::MobileFileExportSettingComponent(const juce::StringArray& wanted,
                                                                   std::vector<juce::String> songTrackNames,
                                                                   std::vector<juce::String> audioEventLabels)
    : extensions(wanted), pathRow(TrackDataExportSettingComponent::PathOptions(wanted, songTrackNames)) {
    SetUpExportHeading(*this, locationHeading, TRANS("Location"));
    SetUpExportHeading(*this, songHeading, TRANS("Song Track"));
    SetUpExportHeading(*this, eventHeading, TRANS("Audio Event"));
    AddToggles(*this, songTrackNames, kSongRadioGroup, songToggles);
    // "None" goes last so that the toggles before it keep the positions of the caller's list. With
    // no audio events it is the only toggle and starts ticked.
    audioEventLabels.push_back(TRANS("None"));
    // Both lists are children of the same component, and JUCE groups radio buttons among siblings
    // by id, so the two ids must differ or a tick in one list would clear the other.
    AddToggles(*this, audioEventLabels, kEventRadioGroup, eventToggles);
    addAndMakeVisible(pathRow);
    okButton.setButtonText(TRANS("OK"));
    cancelButton.setButtonText(TRANS("Cancel"));
    okButton.onClick = [this] { Exit(1); };
    cancelButton.onClick = [this] { Exit(0); };
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);
    // Comes last because setSize leads to resized, which places the toggles made above. Three
    // songs and two events plus "None" give 6 * 30 + 225 = 405.
    setSize(kWidth, (GetNumSongToggles() + GetNumEventToggles()) * kRow + kFixedHeight);
}

MobileFileExportSettingComponent::~MobileFileExportSettingComponent() = default;

int MobileFileExportSettingComponent::GetSelectedSongTrackIndex() const {
    for (size_t i = 0; i < songToggles.size(); ++i)
        if (songToggles[i]->getToggleState()) return static_cast<int>(i);
    return 0;
}

int MobileFileExportSettingComponent::GetSelectedAudioEventIndex() const {
    // The bound i + 1 leaves out the last toggle, "None", so ticking it falls through to -1.
    for (size_t i = 0; i + 1 < eventToggles.size(); ++i)
        if (eventToggles[i]->getToggleState()) return static_cast<int>(i);
    return -1;
}

void MobileFileExportSettingComponent::Exit(int result) { ExitExportDialog(*this, result, pathRow, GetTarget()); }

void MobileFileExportSettingComponent::resized() {
    const int contentWidth = getWidth() - 2 * kMargin;
    const int toggleWidth = getWidth() - 4 * kMargin;
    locationHeading.setBounds(kMargin, kMargin, contentWidth, kRow);
    pathRow.setBounds(2 * kMargin, kMargin + kRow, toggleWidth, kRow);
    songHeading.setBounds(kMargin, kSongHeadingTop, contentWidth, kRow);
    int y = kSongTracksTop;
    for (auto& toggle : songToggles) {
        toggle->setBounds(2 * kMargin, y, toggleWidth, kToggleHeight);
        y += kRow;
    }
    // After three songs y is 212, so the heading sits at 227 and the first event toggle at 257.
    eventHeading.setBounds(kMargin, y + kEventHeadingGap, contentWidth, kRow);
    y += kEventTogglesGap;
    for (auto& toggle : eventToggles) {
        toggle->setBounds(2 * kMargin, y, toggleWidth, kToggleHeight);
        y += kRow;
    }
    PlaceButtons(*this, okButton, cancelButton);
}

}  // namespace cantelo
