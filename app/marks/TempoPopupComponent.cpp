/*
 * Edits one tempo mark in a text field and applies the result when the popup is destroyed. Return
 * and Escape only steer the closing: Return restores an out-of-range tempo and stays open, and
 * Escape sets a flag that ApplyTempo obeys. The text first shown is kept so that an untouched
 * field can be told from an edited one.
 */
#include "app/marks/TempoPopupComponent.h"

#include <cmath>

#include "app/common/ScoreIds.h"
#include "app/document/TempoTrack.h"

namespace cantelo {

namespace {

constexpr double kTempoSteps = 1000.0;

juce::String TempoText(const juce::ValueTree& mark) {
    // Halves away from zero: 120.125 shows as 120.13.
    return juce::String(std::round(static_cast<double>(mark[ScoreIds::Tempo]) * 100.0) / 100.0, 2);
}

}  // namespace

TempoPopupComponent::TempoPopupComponent(IMusicalMark& marks_, juce::ValueTree mark_, int index_,
                                         Callback onMarksChanged_)
    : MarkPopupComponent(marks_, std::move(mark_), index_, std::move(onMarksChanged_)) {
    field.setTitle(TRANS("Tempo"));
    field.setFont(juce::Font("Arial", 15.0f, juce::Font::plain));
    field.setJustification(juce::Justification::centred);
    ResetText();
    shownText = field.getText();
    // Text without a number reads as 0, which is out of range, so Return on an empty field
    // restores the mark's tempo.
    field.onReturnKey = [this] {
        if (!TempoTrack::IsTempoInRange(ReadTempo(field.getText())))
            ResetText();
        else
            Close();
    };
    field.onEscapeKey = [this] {
        ResetText();
        // Set before closing, because the destructor applies the field's text unless it finds this
        // flag.
        cancelled = true;
        Close();
    };
    addAndMakeVisible(field);
    FocusWhenShown(field);
}

TempoPopupComponent::~TempoPopupComponent() {
    ApplyTempo();
}

double TempoPopupComponent::ReadTempo(const juce::String& text) {
    // 120.1254 becomes 120125.4, then 120125 and finally 120.125.
    return std::round(text.getDoubleValue() * kTempoSteps) / kTempoSteps;
}

void TempoPopupComponent::ResetText() {
    field.setText(TempoText(mark), false);
    field.selectAll();
}

void TempoPopupComponent::ApplyTempo() {
    // A mark of 120.125 shows as 120.13; without the text comparison, closing the untouched field
    // would write 120.13 to it.
    if (cancelled || field.getText() == shownText) return;
    const double tempo = ReadTempo(field.getText());
    if (tempo == static_cast<double>(mark[ScoreIds::Tempo])) return;
    if (!TempoTrack::IsTempoInRange(tempo)) {
        ResetText();
        return;
    }
    Apply([tempo](juce::ValueTree& copy) { copy.setProperty(ScoreIds::Tempo, tempo, nullptr); }, false);
}

void TempoPopupComponent::getIdealSize(int& width, int& height) {
    width = 120;
    height = 40;
}

void TempoPopupComponent::resized() {
    field.setBounds(3, 3, std::max(0, getWidth() - 6), std::max(0, getHeight() - 6));
}

}  // namespace cantelo
