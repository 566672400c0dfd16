/*
 * Holds a private copy of one mark and sends it to the track on each edit. Commit changes one
 * property and goes through Send, which also serves callers that changed the copy themselves.
 * SliderGestureCommit decides when a slider's movement should reach such a commit.
 */
#include "app/marks/MarkPropertyContent.h"

#include "app/editorbase/StatusBar.h"
#include "app/songtrack/IMusicalMark.h"

namespace cantelo {

MarkPropertyContent::MarkPropertyContent(IMusicalMark& marks_, const juce::ValueTree& mark_, int index_,
                                         const char* headingText_, const char* failureText_)
    : marks(marks_), index(index_), mark(mark_.createCopy()), headingText(headingText_), failureText(failureText_) {
    heading.setName("Label");
    heading.setText(TRANS(headingText), juce::dontSendNotification);
    addAndMakeVisible(heading);
}

bool MarkPropertyContent::Commit(const juce::Identifier& property, const juce::var& value, bool rederive) {
    if (!mark.isValid()) return false;
    // A gesture that ends where it began (a click on the thumb) is no edit.
    if (mark[property] == value && index >= 0) return true;
    mark.setProperty(property, value, nullptr);
    return Send(rederive);
}

bool MarkPropertyContent::Send(bool rederive) {
    // Runs before the track is touched, and also when the track then refuses the change.
    if (onBeforeChange) onBeforeChange();
    if (marks.ChangeMarks({index}, {mark}, rederive)) return true;
    StatusBarContainer::Show(this, StatusBar::Kind::Failure, TRANS(failureText));
    return false;
}

juce::Rectangle<int> MarkPropertyContent::LayOutHeading() {
    auto area = getLocalBounds().reduced(5);
    heading.setBounds(area.removeFromTop(juce::jmin(20, area.getHeight())));
    return area;
}

juce::Rectangle<int> MarkPropertyContent::TakeControlRow(juce::Rectangle<int>& area, int height) {
    return area.removeFromTop(juce::jmin(height, area.getHeight())).reduced(5, 0);
}

void MarkPropertyContent::lookAndFeelChanged() {
    heading.setText(TRANS(headingText), juce::dontSendNotification);
}

SliderGestureCommit::SliderGestureCommit(juce::Slider& slider, std::function<void()> commit) {
    slider.onDragStart = [this] { dragging = true; };
    slider.onDragEnd = [this, commit] {
        dragging = false;
        commit();
    };
    // A drag changes the value many times, and these changes are held back until onDragEnd commits
    // once. The callbacks capture this object, so it must live as long as the slider can call
    // them.
    slider.onValueChange = [this, commit] {
        if (!dragging) commit();
    };
}

}  // namespace cantelo
