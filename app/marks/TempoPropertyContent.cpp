/*
 * Puts a mark's tempo on a slider and hands each finished gesture to the base class's Commit. The
 * constructor fills the slider from the mark, and CommitTempo later sends the slider's value back
 * and advises the user if the accepted tempo lies outside the recommended range. The same range
 * text is painted under the heading and set as the slider's accessible description.
 */
#include "app/marks/TempoPropertyContent.h"

#include "app/common/ScoreIds.h"
#include "app/document/MarkTexts.h"
#include "app/editorbase/StatusBar.h"

namespace cantelo {

namespace {
constexpr double kMinTempo = 20.0;
constexpr double kMaxTempo = 400.0;
constexpr double kTempoInterval = 0.001;
constexpr double kNewMarkTempo = 120.0;
constexpr int kTextRowHeight = 25;
constexpr int kSliderRowHeight = 50;
}  // namespace

double TempoPropertyContent::TempoSlider::snapValue(double attemptedValue, DragMode dragMode) {
    // A drag to 120.4 gives 120, while a typed 120.4 passes through and is held only to the
    // slider's 0.001 steps.
    return dragMode == notDragging ? attemptedValue : std::round(attemptedValue);
}

TempoPropertyContent::TempoPropertyContent(IMusicalMark& marks_, const juce::ValueTree& mark_, int index_,
                                           juce::Range<int> recommendedRange)
    : MarkPropertyContent(marks_, mark_, index_, NEEDS_TRANS("Tempo"), NEEDS_TRANS("Failed to change tempo mark.")),
      slider(recommendedRange),
      gesture(slider, [this] { CommitTempo(); }) {
    // A negative index means a new mark, which needs a tempo before the slider reads it below.
    if (index < 0) mark.setProperty(ScoreIds::Tempo, kNewMarkTempo, nullptr);
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 80, 20);
    // The range comes before the value, because a slider limits its value to the range it has, by
    // default 0 to 10.
    slider.setRange(kMinTempo, kMaxTempo, kTempoInterval);
    slider.setNumDecimalPlacesToDisplay(3);
    slider.setValue(static_cast<double>(mark[ScoreIds::Tempo]), juce::dontSendNotification);
    addAndMakeVisible(slider);
    CopyLabelTextToComponent(slider, heading);
    slider.setDescription(GetRecommendedRangeText());
    setSize(kWidth, kHeight);
}

juce::String TempoPropertyContent::GetRecommendedRangeText() const {
    const auto range = slider.recommendedRange;
    return TRANS("Recommended Tempo: ") + juce::String(range.getStart()) + " - " + juce::String(range.getEnd()) +
           " BPM";
}

void TempoPropertyContent::CommitTempo() {
    // A failed commit ends here, so the advice only follows a tempo that was taken.
    if (!Commit(ScoreIds::Tempo, slider.getValue(), false)) return;
    const auto range = slider.recommendedRange;
    if (IsOutsideRecommendedTempo(range, static_cast<double>(mark[ScoreIds::Tempo])))
        StatusBarContainer::Show(this, StatusBar::Kind::Advice, MakeRecommendedTempoText(range));
}

void TempoPropertyContent::paint(juce::Graphics& g) {
    juce::Font font = heading.getFont();
    // The lower limit keeps the height positive even for a heading font of 2 or less.
    font.setHeight(juce::jlimit(0.1f, 10000.0f, font.getHeight() - 2.0f));
    g.setFont(font);
    g.setColour(findColour(juce::Label::textColourId));
    g.drawText(" (" + GetRecommendedRangeText() + ")", 10, heading.getBottom() + 5, getWidth() - 20,
               juce::jlimit(0, 20, getHeight() - heading.getBottom() - 5), juce::Justification::centredLeft, false);
}

void TempoPropertyContent::resized() {
    auto area = LayOutHeading();
    // Leaves room for the line drawn in paint: a gap of 5 plus a text height of 20 makes the 25 of
    // kTextRowHeight.
    area.removeFromTop(juce::jmin(kTextRowHeight, area.getHeight()));
    slider.setBounds(TakeControlRow(area, kSliderRowHeight));
}

void TempoPropertyContent::lookAndFeelChanged() {
    MarkPropertyContent::lookAndFeelChanged();
    // Comes after the base call so that the slider takes the heading as that call leaves it; the
    // description is translated afresh.
    CopyLabelTextToComponent(slider, heading);
    slider.setDescription(GetRecommendedRangeText());
}

}  // namespace cantelo
