#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/hostfiles/ExportPathRow.h"

namespace cantelo {

// The settings dialog of the exports of one song track (MusicXML, QSPT, song-track
// data): the track and the target file. OK ends the dialog window with 1 (after
// "Confirm Save As" for an existing file the user did not pick with the browse button),
// Cancel with 0.
class TrackDataExportSettingComponent : public juce::Component {
public:
    static constexpr int kRadioGroup = 54321;
    static constexpr int kWidth = 400;

    // The extensions without dots, the first the default; the song tracks' names.
    TrackDataExportSettingComponent(const juce::StringArray& extensions, std::vector<juce::String> trackNames);
    ~TrackDataExportSettingComponent() override;

    // The position of the ticked track in the list given, 0 when none is ticked.
    int GetSelectedTrackIndex() const;
    juce::String GetPath() const { return pathRow.GetPath(); }
    juce::File GetTarget() const { return pathRow.GetTarget(); }
    void ShowChooser() { pathRow.ShowChooser(); }
    void OnFileChosen(const juce::File& result) { pathRow.OnFileChosen(result); }
    void Exit(int result);

    // A picked file keeps its name when it ends in one of the extensions (any case),
    // else gets "." and the first one.
    static juce::File TargetFor(const juce::File& chosen, const juce::StringArray& extensions);
    // The target row of a dialog exporting to one of the extensions: it starts at the first
    // name (or "export") with the first extension, in the remembered folder.
    static ExportPathRow::Options PathOptions(const juce::StringArray& extensions,
                                              const std::vector<juce::String>& names);

    ExportPathRow& GetPathRow() { return pathRow; }
    juce::ToggleButton& GetTrackToggle(int index) { return *trackToggles[static_cast<size_t>(index)]; }
    juce::TextButton& GetOkButton() { return okButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }

    void resized() override;

private:
    const juce::StringArray extensions;
    juce::Label locationHeading, trackHeading;
    std::vector<std::unique_ptr<juce::ToggleButton>> trackToggles;
    ExportPathRow pathRow;
    juce::TextButton okButton, cancelButton;
};

}  // namespace cantelo
