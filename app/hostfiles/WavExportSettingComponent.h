#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/hostfiles/ExportPathRow.h"
#include "app/hostfiles/WavFormatSection.h"

namespace cantelo {

// The mixdown export's settings dialog: the target file, the range and the format. OK
// ends the dialog window with 1 (after "Confirm Save As" for an existing file the user
// did not pick with the browse button), Cancel with 0; the result handler then reads it.
class WavExportSettingComponent : public juce::Component {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 400;

    explicit WavExportSettingComponent(juce::Range<double> loopRange);
    ~WavExportSettingComponent() override;

    juce::String GetPath() const { return pathRow.GetPath(); }
    // The file written: the path with ".wav" added unless it ends in exactly ".wav".
    juce::File GetTarget() const;
    void ShowChooser() { pathRow.ShowChooser(); }
    void OnFileChosen(const juce::File& result) { pathRow.OnFileChosen(result); }
    void Exit(int result);

    ExportPathRow& GetPathRow() { return pathRow; }
    WavFormatSection& GetFormat() { return format; }
    juce::TextButton& GetOkButton() { return okButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }

    void resized() override;

private:
    juce::Label locationHeading;
    ExportPathRow pathRow;
    WavFormatSection format;
    juce::TextButton okButton, cancelButton;
};

}  // namespace cantelo
