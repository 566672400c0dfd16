#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cantelo {

class IGlobalParameter;

// The content of the tuning-pitch dialog: a heading, a slider for the pitch of A4
// from 430 to 450 Hz in steps of 0.1 and the buttons "Change" and "Cancel", each of
// which ends the enclosing dialog (with 1 and 0).
class TuningPitchContent : public juce::Component {
public:
    static constexpr double kMinimumPitch = 430.0;
    static constexpr double kMaximumPitch = 450.0;
    static constexpr double kConcertPitch = 440.0;
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 130;

    // A slider that a double click, or a click with Alt, takes back to 440 Hz, with a
    // mark where 440 Hz lies.
    class TuningPitchSlider : public juce::Slider {
    public:
        TuningPitchSlider();
        void paint(juce::Graphics& g) override;
    };

    explicit TuningPitchContent(double pitchHz);
    ~TuningPitchContent() override;

    std::function<void(double pitchHz)> onChange;
    std::function<void()> onCancel;

    double GetPitch() const { return slider.getValue(); }
    TuningPitchSlider& GetSlider() { return slider; }
    juce::Label& GetHeading() { return heading; }
    juce::TextButton& GetChangeButton() { return changeButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }

    void resized() override;

private:
    juce::Label heading;
    TuningPitchSlider slider;
    juce::TextButton changeButton;
    juce::TextButton cancelButton;
};

// The song editor's tuning-pitch command: shows the track's tuning in hertz in a modal
// dialog centred over the editor's top-level component, and after "Change" stores the
// slider's pitch in the track as ln(pitch / 440), one undoable edit. The dialog does
// not own the content: the caller keeps it (replacing a previous one) and may delete it
// at any time, which closes its dialog without a change. The track must outlive the
// content.
std::unique_ptr<TuningPitchContent> ShowTuningPitchDialog(juce::Component& editor, IGlobalParameter& track);

}  // namespace cantelo
