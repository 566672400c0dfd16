#pragma once

#include "app/marks/MarkPopupComponent.h"

namespace cantelo {

// The circle of fifths as a wheel of twelve segments, majors on the outer ring and
// their relative minors on the inner one; segment 0 (C, Am) at twelve o'clock. The
// mouse or the arrow keys (Up outer ring, Down inner ring, Left and Right around)
// move the highlight; a click, Return or Space writes the highlighted key.
class KeySignaturePopupComponent : public MarkPopupComponent {
public:
    struct Segment {
        int index = 0;
        int ring = 0;  // 0 outer (major), 1 inner (minor)
        bool operator==(const Segment& other) const { return index == other.index && ring == other.ring; }
        bool operator!=(const Segment& other) const { return !(*this == other); }
    };

    KeySignaturePopupComponent(IMusicalMark& marks, juce::ValueTree mark, int index, Callback onMarksChanged);
    ~KeySignaturePopupComponent() override;

    Segment GetCurrent() const { return current; }
    Segment GetHighlight() const { return highlight; }
    static juce::String LabelOf(Segment segment);
    // The stroked area of the segment in a wheel of the size.
    static juce::Path SegmentArea(Segment segment, juce::Rectangle<float> bounds);

    void getIdealSize(int& width, int& height) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseMove(const juce::MouseEvent& e) override { HitTest(e.position); }
    void mouseEnter(const juce::MouseEvent& e) override { HitTest(e.position); }
    void mouseDrag(const juce::MouseEvent& e) override { HitTest(e.position); }
    void mouseUp(const juce::MouseEvent& e) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool HitTest(juce::Point<float> position);
    void MoveHighlight(Segment segment);
    void CommitSelection();

    Segment current;
    Segment highlight;
    juce::Component::SafePointer<juce::Component> focusedBefore;
};

}  // namespace cantelo
