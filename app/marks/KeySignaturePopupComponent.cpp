/*
 * Shows the circle of fifths and turns pointer or keyboard input into a new key for the mark. The
 * segment of the mark's present key is fixed at construction, while a separate highlight starts
 * there and follows the input. Painting and hit testing both take their shapes from SegmentArea,
 * so a click lands on what is drawn. CommitSelection is the one place that writes: it converts the
 * highlight back to fifths and mode, hands the change to Apply and closes the popup.
 */
#include "app/marks/KeySignaturePopupComponent.h"

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/editorbase/BasePanel.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr int kSegments = 12;
constexpr float kSegmentDegrees = 30.0f;
// Segment 0 is centred at twelve o'clock.
constexpr float kWheelRotationDegrees = -15.0f;
// Flats above this index: segment 7 is Db rather than C#.
constexpr int kFirstFlatSegment = 7;

// The index counts fifths upwards from C, and both lists share it: index 3 is A on the outer ring
// and its relative F#m on the inner, both with three sharps.
const std::array<const char*, kSegments> kOuterLabels{"C", "G", "D", "A", "E", "B", "F#", "Db", "Ab", "Eb", "Bb", "F"};
const std::array<const char*, kSegments> kInnerLabels{"Am",  "Em",  "Bm", "F#m", "C#m", "G#m",
                                                      "D#m", "Bbm", "Fm", "Cm",  "Gm",  "Dm"};

// The middle line of the ring's band. With a radius of 120 the lines lie at 100 and 60 and
// Thickness gives 38, so the bands cover 81 to 119 and 41 to 79 with a gap of 2 between them.
float RingRadius(int ring, float radius) {
    return ring == 0 ? radius * 5.0f / 6.0f : radius / 2.0f;
}

float Thickness(float radius) {
    return radius / 3.0f - 2.0f;
}

// Returns the outline of the thick stroke rather than the arc itself, so the result can be filled
// and asked whether it contains a point. Angles run clockwise from the top: segment 3 goes from 90
// to 120 degrees, turned back by 15 to 75 to 105, and is centred at three o'clock.
juce::Path StrokedArc(juce::Point<float> centre, float ringRadius, float thickness, float from, float to) {
    juce::Path arc;
    arc.addCentredArc(centre.x, centre.y, ringRadius, ringRadius, juce::degreesToRadians(kWheelRotationDegrees),
                      juce::degreesToRadians(from), juce::degreesToRadians(to), true);
    juce::Path stroked;
    juce::PathStrokeType(thickness).createStrokedPath(stroked, arc);
    return stroked;
}

// A whole ring as one closed stroke, without the seam where an arc's ends would meet.
juce::Path StrokedRing(juce::Point<float> centre, float ringRadius, float thickness) {
    juce::Path circle;
    circle.addEllipse(centre.x - ringRadius, centre.y - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius);
    juce::Path stroked;
    juce::PathStrokeType(thickness).createStrokedPath(stroked, circle);
    return stroked;
}

// The remainder of a negative number is negative in C++, hence the second step: -5 gives -5 + 12 =
// 7, the Db segment. Keys twelve fifths apart share a segment, so 7 and -5 both land there. A mode
// other than 1 counts as major.
KeySignaturePopupComponent::Segment SegmentOfMark(const juce::ValueTree& mark) {
    const int fifths = static_cast<int>(mark[ScoreIds::Fifths]);
    const int mode = static_cast<int>(mark[ScoreIds::Mode]);
    return {((fifths % kSegments) + kSegments) % kSegments, mode == 1 ? 1 : 0};
}

}  // namespace

// The highlight is copied from the current segment, which must therefore stay declared before it.
// The focused component is noted before FocusWhenShown can move the focus here.
KeySignaturePopupComponent::KeySignaturePopupComponent(IMusicalMark& marks_, juce::ValueTree mark_, int index_,
                                                       Callback onMarksChanged_)
    : MarkPopupComponent(marks_, std::move(mark_), index_, std::move(onMarksChanged_)),
      current(SegmentOfMark(mark)),
      highlight(current),
      focusedBefore(juce::Component::getCurrentlyFocusedComponent()) {
    setTitle(TRANS("Key signature"));
    setWantsKeyboardFocus(true);
    FocusWhenShown(*this);
}

// Focus goes back in a later message, when this object is gone, so the lambda captures its own
// copy of the pointer. It does nothing if the earlier component was deleted or hidden, or if the
// application is no longer in front.
KeySignaturePopupComponent::~KeySignaturePopupComponent() {
    juce::MessageManager::callAsync([previous = focusedBefore] {
        if (previous != nullptr && previous->isShowing() && juce::Process::isForegroundProcess())
            previous->grabKeyboardFocus();
    });
}

juce::String KeySignaturePopupComponent::LabelOf(Segment segment) {
    const auto& labels = segment.ring == 0 ? kOuterLabels : kInnerLabels;
    return labels[static_cast<size_t>(segment.index)];
}

juce::Path KeySignaturePopupComponent::SegmentArea(Segment segment, juce::Rectangle<float> bounds) {
    const float radius = std::min(bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const float from = segment.index * kSegmentDegrees;
    return StrokedArc(bounds.getCentre(), RingRadius(segment.ring, radius), Thickness(radius), from,
                      from + kSegmentDegrees);
}

void KeySignaturePopupComponent::getIdealSize(int& width, int& height) {
    width = 240;
    height = 240;
}

void KeySignaturePopupComponent::paint(juce::Graphics& g) {
    const auto bounds = getLocalBounds().toFloat();
    const float radius = std::min(bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const juce::Colour ring = findColour(LookAndFeel_NW::ButtonBackground);
    const juce::Colour menu = findColour(juce::PopupMenu::backgroundColourId);
    g.setColour(ring);
    g.fillPath(StrokedRing(bounds.getCentre(), RingRadius(0, radius), Thickness(radius)));
    g.setColour(ring.overlaidWith(menu.withAlpha(static_cast<juce::uint8>(0x26))));
    g.fillPath(StrokedRing(bounds.getCentre(), RingRadius(1, radius), Thickness(radius)));
    // The full rings are already painted, so only the current and highlighted segments need a fill
    // of their own. The current one wins when both coincide, so the accent colour appears only
    // once the highlight has moved away.
    for (int i = 0; i < kSegments; ++i) {
        for (const int r : {0, 1}) {
            const Segment segment{i, r};
            const juce::Path area = SegmentArea(segment, bounds);
            if (segment == current) {
                g.setColour(ring.overlaidWith(menu.withAlpha(static_cast<juce::uint8>(0x99))));
                g.fillPath(area);
            } else if (segment == highlight) {
                g.setColour(findColour(LookAndFeel_NW::Accent));
                g.fillPath(area);
            }
            g.setColour(findColour(juce::TextButton::textColourOffId));
            g.setFont(juce::Font("Arial", r == 0 ? 15.0f : 13.0f, juce::Font::plain));
            g.drawFittedText(LabelOf(segment), area.getBounds().toNearestInt(), juce::Justification::centred, 1);
        }
    }
}

// Moves the highlight as a side effect of a hit. In the centre, the gap or the corners it returns
// false and leaves the highlight where it was.
bool KeySignaturePopupComponent::HitTest(juce::Point<float> position) {
    const auto bounds = getLocalBounds().toFloat();
    for (int i = 0; i < kSegments; ++i)
        for (const int r : {0, 1})
            if (SegmentArea({i, r}, bounds).contains(position)) {
                MoveHighlight({i, r});
                return true;
            }
    return false;
}

void KeySignaturePopupComponent::MoveHighlight(Segment segment) {
    // Mouse moves within one segment end here, without a repaint or an accessibility event.
    if (segment == highlight) return;
    highlight = segment;
    repaint();
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

void KeySignaturePopupComponent::mouseUp(const juce::MouseEvent& e) {
    // A release outside the segments neither commits nor closes, even if a segment is still
    // highlighted.
    if (HitTest(e.position)) CommitSelection();
}

bool KeySignaturePopupComponent::keyPressed(const juce::KeyPress& key) {
    const auto mods = key.getModifiers();
    // Key presses with Shift, Ctrl or Alt are reported as unhandled.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()) return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey) {
        CommitSelection();
    } else if (code == juce::KeyPress::upKey) {
        MoveHighlight({highlight.index, 0});
    } else if (code == juce::KeyPress::downKey) {
        MoveHighlight({highlight.index, 1});
    } else if (code == juce::KeyPress::leftKey) {
        // Adding 11 instead of subtracting 1 keeps the operand from going negative: from 0 it
        // gives 11, the F segment.
        MoveHighlight({(highlight.index + kSegments - 1) % kSegments, highlight.ring});
    } else if (code == juce::KeyPress::rightKey) {
        MoveHighlight({(highlight.index + 1) % kSegments, highlight.ring});
    } else {
        return false;
    }
    return true;
}

void KeySignaturePopupComponent::CommitSelection() {
    if (highlight != current) {
        // Segments 0 to 6 are written as 0 to 6 sharps and 7 to 11 as -5 to -1, so Db is stored as
        // -5 and F as -1. A mark with 7 fifths opens on Db and keeps its 7 unless another segment
        // is committed.
        const int fifths = highlight.index < kFirstFlatSegment ? highlight.index : highlight.index - kSegments;
        const int mode = highlight.ring;
        Apply(
            [fifths, mode](juce::ValueTree& copy) {
                copy.setProperty(ScoreIds::Fifths, fifths, nullptr);
                copy.setProperty(ScoreIds::Mode, mode, nullptr);
            },
            Config::GetInstance().GetAdjustLyrics());
    }
    Close();
}

std::unique_ptr<juce::AccessibilityHandler> KeySignaturePopupComponent::createAccessibilityHandler() {
    // The label is looked up at each call, so it follows the highlight and not the key stored in
    // the mark.
    return MakeValueAccessibilityHandler(*this, [this] { return LabelOf(highlight); });
}

}  // namespace cantelo
