/*
 * Edits a time signature through two controls, a beats slider and a beat-type list, which commit
 * separately. The constructor fills both from the mark without sending notifications, so opening
 * the content edits nothing. Later changes go through CommitBeats or CommitBeatType to the base
 * class's Commit, each writing one property and leaving the other alone.
 */
#include "app/marks/TimeSignaturePropertyContent.h"

#include "app/common/ScoreIds.h"
#include "app/document/MusicalNames.h"

namespace cantelo {

namespace {
constexpr int kMinBeats = 1;
constexpr int kMaxBeats = 99;
constexpr int kNewMarkBeats = 4;
constexpr int kNewMarkBeatType = 4;
constexpr int kSliderHeight = 50;
constexpr int kBoxHeight = 20;
}  // namespace

TimeSignaturePropertyContent::TimeSignaturePropertyContent(IMusicalMark& marks_, const juce::ValueTree& mark_,
                                                           int index_)
    : MarkPropertyContent(marks_, mark_, index_, NEEDS_TRANS("Time signature"),
                          NEEDS_TRANS("Failed to change beat mark.")),
      gesture(beats, [this] { CommitBeats(); }) {
    // A new mark, with a negative index, starts as 4/4; both properties must be set before the
    // controls read them.
    if (index < 0) {
        mark.setProperty(ScoreIds::Beats, kNewMarkBeats, nullptr);
        mark.setProperty(ScoreIds::BeatType, kNewMarkBeatType, nullptr);
    }
    beats.setSliderStyle(juce::Slider::IncDecButtons);
    beats.setTextBoxStyle(juce::Slider::TextBoxAbove, false, 60, 20);
    beats.setIncDecButtonsMode(juce::Slider::incDecButtonsDraggable_Horizontal);
    // Set before the value: under a slider's default range of 0 to 10, a mark with 12 beats would
    // be cut to 10.
    beats.setRange(kMinBeats, kMaxBeats, 1);
    beats.setValue(static_cast<int>(mark[ScoreIds::Beats]), juce::dontSendNotification);
    addAndMakeVisible(beats);

    fractionBar.setName("Fraction bar");
    fractionBar.setText("/", juce::dontSendNotification);
    fractionBar.setJustificationType(juce::Justification::centredTop);
    // The slash is decoration; screen readers get the two titled controls instead.
    fractionBar.setAccessible(false);
    addAndMakeVisible(fractionBar);

    beatType.setEditableText(false);
    beatType.setJustificationType(juce::Justification::centred);
    // Item IDs start at 1 because a combo box uses 0 for no selection.
    for (int i = 0; i < BeatTypeNames.size(); ++i) beatType.addItem(BeatTypeNames[i], i + 1);
    const int position = BeatTypeNames.indexOf(mark[ScoreIds::BeatType].toString());
    // A beat type that is not in the list shows the first item, but the mark keeps its own value
    // until the user chooses one.
    beatType.setSelectedId(position < 0 ? 1 : position + 1, juce::dontSendNotification);
    beatType.onChange = [this] { CommitBeatType(); };
    addAndMakeVisible(beatType);

    SetAccessibleTitles();
    setSize(kWidth, kHeight);
}

void TimeSignaturePropertyContent::CommitBeats() {
    Commit(ScoreIds::Beats, static_cast<int>(beats.getValue()), false);
}

void TimeSignaturePropertyContent::CommitBeatType() {
    // Reads the item's text, not its ID, which only gives the position in the list.
    Commit(ScoreIds::BeatType, beatType.getText().getIntValue(), false);
}

void TimeSignaturePropertyContent::SetAccessibleTitles() {
    beats.setTitle(TRANS("Beats"));
    beatType.setTitle(TRANS("Beat type"));
}

void TimeSignaturePropertyContent::resized() {
    auto area = LayOutHeading();
    auto row = area.reduced(5, 0);
    const int inner = row.getWidth();
    // Splits the width about 2:1:2, with the list taking what rounding leaves: an inner width of
    // 253 gives 100, 50 and 103.
    const int sliderWidth = juce::jmin(inner, 2 * (inner / 5));
    const int barWidth = juce::jmin(inner - sliderWidth, inner / 5);
    const int rowHeight = juce::jmin(kSliderHeight, row.getHeight());
    beats.setBounds(row.removeFromLeft(sliderWidth).withHeight(rowHeight));
    fractionBar.setBounds(row.removeFromLeft(barWidth).withHeight(rowHeight));
    beatType.setBounds(row.withHeight(juce::jmin(kBoxHeight, row.getHeight())));
}

void TimeSignaturePropertyContent::lookAndFeelChanged() {
    MarkPropertyContent::lookAndFeelChanged();
    // Looks the titles up again, so they follow the translation now in force.
    SetAccessibleTitles();
}

}  // namespace cantelo
