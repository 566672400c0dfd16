#pragma once

#include "app/marks/ObjectPropertyPanel.h"

namespace cantelo {

class IMusicalMark;

// The base of the property contents of one mark. A content edits a copy of its
// mark and hands each change to the song track as one undoable edit; a change the
// track refuses is reported in the status bar with the content's failure text.
class MarkPropertyContent : public AbstractPropertyContent {
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 90;

    const juce::ValueTree& GetMark() const { return mark; }
    juce::Label& GetHeading() { return heading; }

    void lookAndFeelChanged() override;

protected:
    // headingText is untranslated; it is translated whenever it is shown.
    MarkPropertyContent(IMusicalMark& marks, const juce::ValueTree& mark, int index, const char* headingText,
                        const char* failureText);

    // Sets the property on the copy and hands the copy to the track.
    bool Commit(const juce::Identifier& property, const juce::var& value, bool rederive);
    // Hands the copy as it stands to the track.
    bool Send(bool rederive);
    // Lays the heading out at the top; what is left below it.
    juce::Rectangle<int> LayOutHeading();
    // A control row of at most the height, inset by 5 on either side.
    static juce::Rectangle<int> TakeControlRow(juce::Rectangle<int>& area, int height);

    IMusicalMark& marks;
    int index;
    juce::ValueTree mark;
    juce::Label heading;

private:
    const char* headingText;
    const char* failureText;
};

// Tracks a slider's gestures so that a content commits once per gesture: at the end
// of a drag or button click, and for a value typed into its box.
class SliderGestureCommit {
public:
    SliderGestureCommit(juce::Slider& slider, std::function<void()> commit);

private:
    bool dragging = false;
};

}  // namespace cantelo
