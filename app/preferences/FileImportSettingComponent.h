#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/preferences/ImportSettingContent.h"

namespace nwsynthesisdata {
class NWSynthesisDataManager;
}

namespace cantelo {

// Asks which singer track of an imported project to load, one radio button per track
// whose data reads (the last one ticked), and whether to take the project's marks.
// The dialog ends with the ticked track's entry index plus 1, or 0.
class FileImportSettingComponent : public ImportSettingContent {
public:
    static constexpr int kTrackRadioGroup = 0x3000;

    // The manager must outlive the content. The marks option is shown only when asked
    // for; its text names the key signature only when the project carries one.
    FileImportSettingComponent(const nwsynthesisdata::NWSynthesisDataManager& manager, bool showLoadMarksOption,
                               bool withKeySignature);
    ~FileImportSettingComponent() override;

    // The ticked option, or true when it is not shown.
    bool ShouldLoadMusicalSymbols() const;

    int GetNumTrackButtons() const { return static_cast<int>(trackButtons.size()); }
    juce::ToggleButton& GetTrackButton(int i) { return *trackButtons[static_cast<size_t>(i)]; }
    uint64_t GetEntryIndexOfButton(int i) const { return entryIndices[static_cast<size_t>(i)]; }
    juce::ToggleButton& GetLoadMarksButton() { return loadMarksButton; }
    juce::Label& GetTrackLabel() { return trackLabel; }

    void resized() override;

private:
    int ImportResult() override;

    const nwsynthesisdata::NWSynthesisDataManager& manager;
    juce::Label trackLabel;
    std::vector<std::unique_ptr<juce::ToggleButton>> trackButtons;
    std::vector<uint64_t> entryIndices;
    juce::ToggleButton loadMarksButton;
    const bool showLoadMarks;
};

}  // namespace cantelo
