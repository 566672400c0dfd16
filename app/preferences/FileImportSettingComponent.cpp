/*
 * Lists the loadable singer tracks of a project as radio buttons and turns the ticked one into the
 * dialog's result. The constructor filters the manager's entries and fills trackButtons and
 * entryIndices side by side; ImportResult later uses the shared position to get from a button back
 * to its entry. The base class supplies the Import and Cancel buttons and asks for the result when
 * Import is clicked.
 */
#include "app/preferences/FileImportSettingComponent.h"

#include "app/common/TextFromBytes.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace {

constexpr uint64_t kReadOk = 0;
constexpr int kFileRowsBesideTracks = 5;
constexpr int kFileTrackIndent = 30;

}  // namespace

FileImportSettingComponent::FileImportSettingComponent(const nwsynthesisdata::NWSynthesisDataManager& dataManager,
                                                       bool showLoadMarksOption, bool withKeySignature)
    : manager(dataManager), showLoadMarks(showLoadMarksOption) {
    AddCaption(trackLabel, TRANS("Track to load"));
    for (uint64_t i = 0; i < manager.GetSize(); ++i) {
        // The singer data is read only to find out whether it can be read; the copy is then
        // dropped. An entry that fails any of the three tests gets no button.
        nwsynthesisdata::NWSingerData scratch;
        nwsynthesisdata::NWTrackInfo info;
        if (manager.GetType(i) != nwsynthesisdata::kTrackKindSinger || manager.GetSingerData(i, scratch) != kReadOk ||
            manager.GetTrackInfo(i, info) != kReadOk)
            continue;
        auto button = std::make_unique<juce::ToggleButton>(TextFromBytes(info.name));
        button->setRadioGroupId(kTrackRadioGroup);
        addAndMakeVisible(*button);
        trackButtons.push_back(std::move(button));
        // Skipped entries make button and entry numbers differ: if entries 0 and 2 pass and 1 does
        // not, the list holds 0 and 2, and button 1 stands for entry 2.
        entryIndices.push_back(i);
    }
    if (!trackButtons.empty()) trackButtons.back()->setToggleState(true, juce::dontSendNotification);

    loadMarksButton.setButtonText(withKeySignature ? TRANS("Load tempo, time signature and key signature")
                                                   : TRANS("Load tempo and time signature"));
    loadMarksButton.setToggleState(true, juce::dontSendNotification);
    addChildComponent(loadMarksButton);
    loadMarksButton.setVisible(showLoadMarks);
    setSize(kWidth, kRowHeight * (GetNumTrackButtons() + kFileRowsBesideTracks));
}

FileImportSettingComponent::~FileImportSettingComponent() = default;

bool FileImportSettingComponent::ShouldLoadMusicalSymbols() const {
    return !showLoadMarks || loadMarksButton.getToggleState();
}

// The shift by one keeps entry 0 apart from 0, the result for Cancel and for a project without a
// usable track. Ticking entry 2 returns 3.
int FileImportSettingComponent::ImportResult() {
    for (size_t i = 0; i < trackButtons.size(); ++i)
        if (trackButtons[i]->getToggleState()) return static_cast<int>(entryIndices[i]) + 1;
    return 0;
}

void FileImportSettingComponent::resized() {
    const int w = getWidth();
    trackLabel.setBounds(kMargin, kMargin, juce::jmax(0, w - 2 * kMargin), kRowHeight);
    const int n = GetNumTrackButtons();
    for (int i = 0; i < n; ++i)
        trackButtons[static_cast<size_t>(i)]->setBounds(kFileTrackIndent, kMargin + kRowHeight + kRowHeight * i,
                                                        w - 2 * kFileTrackIndent, kRowHeight);
    // Comes after the caption and the n track rows. Its place is kept even when the option is
    // hidden.
    loadMarksButton.setBounds(kFileTrackIndent, kRowHeight * (n + 2), w - 2 * kFileTrackIndent, kRowHeight);
    PlaceButtons();
}

}  // namespace cantelo
