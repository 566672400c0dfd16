/*
 * Lets the user pick the pitch of A4 in hertz and stores it in the track as a logarithm.
 * ShowTuningPitchDialog converts the track's value to hertz, builds the content and launches a
 * modal dialog around it. The buttons end that dialog with a result code, and the launch callback
 * writes to the track only for code 1. The caller owns the content, so it can disappear before the
 * dialog does; the destructor and the callback's safe pointer both allow for that.
 */
#include "app/marks/TuningPitchContent.h"

#include <cmath>

#include "app/look/LookAndFeel_NW.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/editorstate/TuningPitch.h"
#include "app/songtrack/IGlobalParameter.h"
#include "app/widgets/ModalDialogLaunch.h"

namespace cantelo {

namespace {

constexpr int kTuningMargin = 5;
constexpr int kTuningHeadingHeight = 20;
constexpr int kTuningSliderHeight = 50;
constexpr int kTuningButtonRowHeight = 30;
constexpr int kTuningButtonBoxWidth = 170;
constexpr int kTuningMinimumButtonWidth = 80;
constexpr int kTuningButtonGap = 10;

}  // namespace

TuningPitchContent::TuningPitchSlider::TuningPitchSlider()
    : juce::Slider(juce::Slider::LinearHorizontal, juce::Slider::TextBoxAbove) {
    setRange(kMinimumPitch, kMaximumPitch, 0.1);
    setNumDecimalPlacesToDisplay(1);
    setTextValueSuffix("Hz");
    setDoubleClickReturnValue(true, kConcertPitch, juce::ModifierKeys::altModifier);
}

void TuningPitchContent::TuningPitchSlider::paint(juce::Graphics& g) {
    auto& look = getLookAndFeel();
    const juce::Rectangle<int> track = look.getSliderLayout(*this).sliderBounds;
    const int diameter = look.getSliderThumbRadius(*this) * 2;
    g.setColour(findColour(LookAndFeel_NW::Outline));
    // The mark goes in the middle of the track because 440 is halfway between 430 and 450 on a
    // linear slider. Limits that are not symmetric about 440, or a skewed scale, would need a
    // computed position. It is drawn first so that the slider's own painting, thumb included, lies
    // on top.
    g.fillRect(track.getX() + track.getWidth() / 2 - 1, track.getCentreY() - diameter / 2, 2, diameter);
    juce::Slider::paint(g);
}

TuningPitchContent::TuningPitchContent(double pitchHz) {
    heading.setName("Label");
    heading.setText(TRANS("Tuning Pitch") + " (" + juce::String(kMinimumPitch, 1) + "Hz - " +
                        juce::String(kMaximumPitch, 1) + "Hz)",
                    juce::dontSendNotification);
    addAndMakeVisible(heading);
    slider.setValue(pitchHz, juce::dontSendNotification);
    addAndMakeVisible(slider);
    CopyLabelTextToComponent(slider, heading);

    changeButton.setButtonText(TRANS("Change"));
    changeButton.onClick = [this] {
        // The handlers are optional and run before the dialog is ended, while the content still
        // shows.
        if (onChange) onChange(slider.getValue());
        EndEnclosingDialog(*this, 1);
    };
    addAndMakeVisible(changeButton);
    cancelButton.setButtonText(TRANS("Cancel"));
    cancelButton.onClick = [this] {
        if (onCancel) onCancel();
        EndEnclosingDialog(*this, 0);
    };
    addAndMakeVisible(cancelButton);
    // Setting the size triggers resized, which measures the button texts, so this follows the
    // texts.
    setSize(kWidth, kHeight);
}

TuningPitchContent::~TuningPitchContent() {
    // Deleted while its dialog still shows: the dialog ends without a change.
    EndEnclosingDialog(*this, 0);
}

void TuningPitchContent::resized() {
    juce::Rectangle<int> area = getLocalBounds().reduced(kTuningMargin);
    heading.setBounds(area.removeFromTop(juce::jmin(kTuningHeadingHeight, area.getHeight())));
    area.removeFromTop(juce::jmin(kTuningMargin, area.getHeight()));
    slider.setBounds(area.removeFromTop(juce::jmin(kTuningSliderHeight, area.getHeight())).reduced(kTuningMargin, 0));
    // At 270 by 130 the margins leave 260 by 120; heading, gap and slider take 75, and the buttons
    // get the bottom 30 of the remaining 45.
    const juce::Rectangle<int> row = area.removeFromBottom(juce::jmin(kTuningButtonRowHeight, area.getHeight()));
    const juce::Rectangle<int> box = row.withSizeKeepingCentre(kTuningButtonBoxWidth, kTuningButtonRowHeight);

    // Change is given its width first and Cancel gets the rest: a Change of 80 leaves 80 after the
    // gap of 10, a Change of 100 leaves 60.
    const int changeWidth = juce::jlimit(kTuningMinimumButtonWidth, kTuningButtonBoxWidth,
                                         changeButton.getBestWidthForHeight(box.getHeight()));
    changeButton.setBounds(box.getX(), box.getY(), changeWidth, box.getHeight());
    // Above 160 the gap shrinks, so that Cancel never starts beyond the box's right edge: a width
    // of 165 gives a gap of 5.
    const int gap =
        changeWidth > kTuningButtonBoxWidth - kTuningButtonGap ? kTuningButtonBoxWidth - changeWidth : kTuningButtonGap;
    const int cancelX = box.getX() + changeWidth + gap;
    const int cancelWidth = juce::jmax(
        0, juce::jmin(juce::jmax(kTuningMinimumButtonWidth, cancelButton.getBestWidthForHeight(box.getHeight())),
                      box.getRight() - cancelX));
    cancelButton.setBounds(cancelX, box.getY(), cancelWidth, box.getHeight());
}

std::unique_ptr<TuningPitchContent> ShowTuningPitchDialog(juce::Component& editor, IGlobalParameter& track) {
    auto content = std::make_unique<TuningPitchContent>(SingerConstants::TuningPitchFromLog(track.GetTuningPitch()));
    juce::DialogWindow::LaunchOptions options;
    // Non-owned, because the returned unique_ptr deletes the content; an owning dialog would
    // delete it a second time.
    options.content.setNonOwned(content.get());
    options.dialogTitle = TRANS("Tuning Pitch");
    options.dialogBackgroundColour = editor.findColour(LookAndFeel_NW::Background);
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.componentToCentreAround = editor.getTopLevelComponent();
    juce::Component::SafePointer<TuningPitchContent> shown(content.get());
    LaunchModalDialog(options, editor, [shown, &track](int result) {
        // The pitch is read from the content itself, so a content already deleted means no change.
        // 440 Hz is stored as 0 and 442 Hz as about 0.0045.
        if (result == 1 && shown != nullptr)
            track.ChangeTuningPitch(std::log(shown->GetPitch() / TuningPitchContent::kConcertPitch));
    });
    return content;
}

}  // namespace cantelo
