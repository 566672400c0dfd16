#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cantelo {

// The dialog of the plug-in's WAV export: the target file (typed or chosen), whether a
// timing file goes beside it, and the bit depth. It only asks; its caller exports.
class ExportSettingComponent : public juce::Component {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 255;

    explicit ExportSettingComponent(const juce::String& actionText);
    ~ExportSettingComponent() override;

    // The action button's end: the target, whether timing data is wanted, the bit depth.
    std::function<void(const juce::File& file, bool exportTimingData, int bitDepth)> onExport;
    std::function<void()> onCancel;

    void ShowChooser();
    // The chooser's answer: an empty file (cancelled) changes nothing; a name not ending
    // exactly in ".wav" gets it appended.
    void OnFileChosen(const juce::File& chosen);
    // 1 for the action button, 0 for cancel. Overwriting a file that was typed, not
    // chosen in the chooser, is asked about first.
    void Exit(int result);
    int GetBitDepth() const;
    juce::File GetTargetFile() const;

    juce::Label& GetPathField() { return pathField; }
    juce::ToggleButton& GetTimingToggle() { return timingToggle; }
    juce::ComboBox& GetBitDepthBox() { return bitDepthBox; }
    juce::Button& GetBrowseButton() { return *browseButton; }
    juce::TextButton& GetActionButton() { return actionButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }
    juce::FileChooser* GetChooser() const { return chooser.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void Finish(bool exportIt);

    std::unique_ptr<juce::Button> browseButton;
    juce::Label pathField;
    std::unique_ptr<juce::FileChooser> chooser;
    // The file the chooser has asked about replacing already (none before a pick).
    juce::File confirmedByChooser;
    juce::ToggleButton timingToggle;
    juce::ComboBox bitDepthBox;
    juce::Label bitDepthLabel;
    juce::Label locationCaption;
    juce::Label formatCaption;
    juce::TextButton actionButton;
    juce::TextButton cancelButton;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ExportSettingComponent)
};

}  // namespace cantelo
