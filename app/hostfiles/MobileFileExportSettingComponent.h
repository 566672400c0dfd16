#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/hostfiles/ExportPathRow.h"

namespace cantelo {

// The settings dialog of the mobile project export: one song track, at most one audio
// event to go with it ("None" for none) and the target file. OK ends the dialog window
// with 1 (after "Confirm Save As" for an existing file the user did not pick with the
// browse button), Cancel with 0.
class MobileFileExportSettingComponent : public juce::Component {
public:
    static constexpr int kSongRadioGroup = 54321;
    static constexpr int kEventRadioGroup = 12345;
    static constexpr int kWidth = 400;

    // The extensions without dots, the first the default; the song tracks' names; the audio
    // events' labels (the audio track's name, " - " and the audio file's name).
    MobileFileExportSettingComponent(const juce::StringArray& extensions, std::vector<juce::String> songTrackNames,
                                     std::vector<juce::String> audioEventLabels);
    ~MobileFileExportSettingComponent() override;

    // The position of the ticked song track in the list given, 0 when none is ticked.
    int GetSelectedSongTrackIndex() const;
    // The position of the ticked audio event in the list given; -1 for "None" or none ticked.
    int GetSelectedAudioEventIndex() const;
    juce::String GetPath() const { return pathRow.GetPath(); }
    juce::File GetTarget() const { return pathRow.GetTarget(); }
    void ShowChooser() { pathRow.ShowChooser(); }
    void OnFileChosen(const juce::File& result) { pathRow.OnFileChosen(result); }
    void Exit(int result);

    ExportPathRow& GetPathRow() { return pathRow; }
    int GetNumSongToggles() const { return static_cast<int>(songToggles.size()); }
    // The audio events' toggles, "None" last.
    int GetNumEventToggles() const { return static_cast<int>(eventToggles.size()); }
    juce::ToggleButton& GetSongToggle(int index) { return *songToggles[static_cast<size_t>(index)]; }
    juce::ToggleButton& GetEventToggle(int index) { return *eventToggles[static_cast<size_t>(index)]; }
    juce::Label& GetAudioEventHeading() { return eventHeading; }
    juce::TextButton& GetOkButton() { return okButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }

    void resized() override;

private:
    const juce::StringArray extensions;
    juce::Label locationHeading, songHeading, eventHeading;
    std::vector<std::unique_ptr<juce::ToggleButton>> songToggles;
    std::vector<std::unique_ptr<juce::ToggleButton>> eventToggles;
    ExportPathRow pathRow;
    juce::TextButton okButton, cancelButton;
};

}  // namespace cantelo
