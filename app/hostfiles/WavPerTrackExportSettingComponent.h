#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/hostfiles/ExportPathRow.h"
#include "app/hostfiles/WavFormatSection.h"

namespace cantelo {

// The per-track export's settings dialog: which tracks (one file each), the folder, the
// timing files beside song tracks' files, the range and the format. OK, enabled while a
// track is ticked, ends the dialog window with 1 and Cancel with 0; nothing is asked
// about existing files, which the export replaces.
class WavPerTrackExportSettingComponent : public juce::Component {
public:
    struct TrackInfo {
        juce::String name;
        // Whether the track can be exported (an audio track, or a song track with its engine).
        bool enabled = false;
    };

    static constexpr int kWidth = 600;
    static constexpr int kMinimumHeight = 400;

    WavPerTrackExportSettingComponent(juce::Range<double> loopRange, std::vector<TrackInfo> tracks);
    ~WavPerTrackExportSettingComponent() override;

    juce::String GetPath() const { return pathRow.GetPath(); }
    juce::File GetFolder() const { return pathRow.GetTarget(); }
    void ShowChooser() { pathRow.ShowChooser(); }
    // The ticked tracks' indices in ascending order.
    std::vector<int> GetTickedTracks() const;
    bool IsTimingWanted() const { return timingToggle.getToggleState(); }

    ExportPathRow& GetPathRow() { return pathRow; }
    WavFormatSection& GetFormat() { return format; }
    juce::ToggleButton& GetTrackToggle(int index) { return *trackToggles[static_cast<size_t>(index)]; }
    juce::ToggleButton& GetTimingToggle() { return timingToggle; }
    juce::TextButton& GetOkButton() { return okButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }

    void resized() override;

private:
    void UpdateOkButton();

    std::vector<std::unique_ptr<juce::ToggleButton>> trackToggles;
    juce::Label trackHeading, locationHeading;
    ExportPathRow pathRow;
    juce::ToggleButton timingToggle;
    WavFormatSection format;
    juce::TextButton okButton, cancelButton;
};

}  // namespace cantelo
