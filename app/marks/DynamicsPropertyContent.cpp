/*
 * Edits one dynamics mark with a slider whose positions are indexes into DynamicsNames. The
 * constructor loads the mark's Value into the slider, and the end of a drag writes the position
 * back through CommitDynamics. The slider draws its own ticks, track and thumb from the bounds
 * that the look and feel gives it.
 */
#include "app/marks/DynamicsPropertyContent.h"

#include "app/common/ScoreIds.h"
#include "app/document/MusicalNames.h"

namespace cantelo {

namespace {
// An index into DynamicsNames, used for new marks and wherever a value or text matches no name.
constexpr int kNeutral = 5;
constexpr int kSliderRowHeight = 50;
constexpr float kTrackThickness = 6.0f;
}  // namespace

void DynamicsPropertyContent::DynamicsSlider::paint(juce::Graphics& g) {
    const auto layout = getLookAndFeel().getSliderLayout(*this);
    const auto area = layout.sliderBounds.toFloat();
    const float r = static_cast<float>(getLookAndFeel().getSliderThumbRadius(*this));
    const float middle = area.getCentreY();
    const auto maximum = static_cast<float>(getMaximum());
    // Scales by the maximum alone, which fits only a range that starts at 0, as the constructor
    // sets it. With a width of 200 and a maximum of 10, value 5 would lie 100 pixels from the left
    // edge.
    const auto xOf = [&](double value) { return area.getX() + static_cast<float>(value) * area.getWidth() / maximum; };
    g.setColour(findColour(juce::Slider::backgroundColourId));
    for (int i = static_cast<int>(getMinimum()); i <= static_cast<int>(getMaximum()); ++i)
        g.fillRect(juce::Rectangle<float>(xOf(i) - 1.0f, middle - 0.75f * r, 2.0f, 1.5f * r));
    g.fillRect(juce::Rectangle<float>(area.getX(), middle - kTrackThickness / 2, area.getWidth(), kTrackThickness));
    g.setColour(findColour(juce::Slider::thumbColourId));
    g.fillRect(juce::Rectangle<float>(0.5f * r, 1.3f * r).withCentre({xOf(getValue()), middle}));
}

DynamicsPropertyContent::DynamicsPropertyContent(IMusicalMark& marks_, const juce::ValueTree& mark_, int index_)
    : MarkPropertyContent(marks_, mark_, index_, NEEDS_TRANS("Dynamics"),
                          NEEDS_TRANS("Failed to change dynamics mark.")) {
    // A negative index marks a panel without a stored value, so the neutral one must be set before
    // the slider reads it below. The null undo manager keeps this out of the undo history.
    if (index < 0) mark.setProperty(ScoreIds::Value, kNeutral, nullptr);
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::TextBoxAbove, true, 60, 20);
    slider.textFromValueFunction = [](double value) {
        const int i = static_cast<int>(value);
        return juce::isPositiveAndBelow(i, DynamicsNames.size()) ? DynamicsNames[i] : DynamicsNames[kNeutral];
    };
    slider.valueFromTextFunction = [](const juce::String& text) {
        const int i = DynamicsNames.indexOf(text);
        return static_cast<double>(i < 0 ? kNeutral : i);
    };
    // The range must be set before the value, because the slider limits a value to its current
    // range.
    slider.setRange(0, DynamicsNames.size() - 1, 1);
    slider.setDoubleClickReturnValue(true, kNeutral, juce::ModifierKeys::altModifier);
    slider.setValue(static_cast<int>(mark[ScoreIds::Value]), juce::dontSendNotification);
    // setValue leaves the text box alone when the value does not change, as with a mark at 0, so
    // the name is refreshed explicitly.
    slider.updateText();
    // Committing at the end of the drag makes one change of it, not one for each step passed.
    slider.onDragEnd = [this] { CommitDynamics(); };
    addAndMakeVisible(slider);
    CopyLabelTextToComponent(slider, heading);
    setSize(kWidth, kHeight);
}

void DynamicsPropertyContent::CommitDynamics() {
    Commit(ScoreIds::Value, static_cast<int>(slider.getValue()), false);
}

void DynamicsPropertyContent::resized() {
    auto area = LayOutHeading();
    slider.setBounds(TakeControlRow(area, kSliderRowHeight));
}

void DynamicsPropertyContent::lookAndFeelChanged() {
    MarkPropertyContent::lookAndFeelChanged();
    CopyLabelTextToComponent(slider, heading);
}

}  // namespace cantelo
