/*
 * Implements a check box with a third, mixed state, operated by mouse or by assistive technology.
 * Both inputs end in Toggle, which checks that the control may be used and passes the new state to
 * SetState. SetState stores it, notifies the owner, raises the accessibility event and repaints.
 * Painting and width fitting share the size helpers, which derive everything from the component's
 * height.
 */
#include "app/widgets/TriStateToggleButton.h"

#include "app/widgets/AccessibilityEvents.h"

namespace cantelo {

namespace {

constexpr float kMaxFontHeight = 15.0f;
constexpr float kBoxLeft = 4.0f;
constexpr float kBoxCornerSize = 4.0f;
constexpr int kTextGap = 10;
constexpr int kTextRightMargin = 2;
constexpr int kFitMargin = 14;

juce::String StateText(TriStateToggleButton::State state) {
    switch (state) {
        case TriStateToggleButton::On: return "On";
        case TriStateToggleButton::Mixed: return "Mixed";
        default: return "Off";
    }
}

}  // namespace

class TriStateToggleButton::AccessibilityHandlerImpl : public juce::AccessibilityHandler {
public:
    // Exposes the state as read-only text, because the checked flag of the accessible state has no
    // value for Mixed.
    class ValueInterface : public juce::AccessibilityTextValueInterface {
    public:
        explicit ValueInterface(TriStateToggleButton& owner) : toggle(owner) {}
        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override { return StateText(toggle.GetState()); }
        void setValueAsString(const juce::String&) override {}

    private:
        TriStateToggleButton& toggle;
    };

    explicit AccessibilityHandlerImpl(TriStateToggleButton& owner)
        : juce::AccessibilityHandler(owner, juce::AccessibilityRole::toggleButton,
                                     juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                                                            [&owner] { owner.Toggle(); }),
                                     Interfaces(std::make_unique<ValueInterface>(owner))),
          toggle(owner) {}

    juce::String getTitle() const override { return juce::translate(toggle.getName()); }
    juce::String getHelp() const override { return toggle.getTooltip(); }
    juce::AccessibleState getCurrentState() const override {
        juce::AccessibleState current = juce::AccessibilityHandler::getCurrentState().withCheckable();
        // Mixed is reported as checkable but not checked; the text value tells it apart from Off.
        return toggle.GetState() == On ? current.withChecked() : current;
    }

private:
    TriStateToggleButton& toggle;
};

TriStateToggleButton::TriStateToggleButton() = default;

TriStateToggleButton::~TriStateToggleButton() = default;

float TriStateToggleButton::GetFontHeight(int height) {
    return juce::jmin(0.75f * static_cast<float>(height), kMaxFontHeight);
}

// The box is 1.1 font heights square and centred vertically. A height of 16 gives a font of 12 and
// a box of 13.2, starting at y 1.4.
juce::Rectangle<float> TriStateToggleButton::GetBoxBounds(int height) {
    const float tickWidth = 1.1f * GetFontHeight(height);
    return {kBoxLeft, (static_cast<float>(height) - tickWidth) * 0.5f, tickWidth, tickWidth};
}

// The new state is stored before the notification, so the callback can read it through GetState. A
// callback may also call SetState again.
void TriStateToggleButton::SetState(State newState, bool notify) {
    const State oldState = state;
    state = newState;
    if (notify) {
        // The owner may delete the toggle from its callback or listener.
        const juce::Component::SafePointer<TriStateToggleButton> self(this);
        if (onStateChanged) {
            onStateChanged();
        } else {
            sendSynchronousChangeMessage();  // drops any pending asynchronous one
        }
        // Everything below uses the object, so a toggle deleted by its owner must stop here.
        if (self == nullptr) return;
    }
    // The comparison reads the state after the callback: if that put the old one back, no event is
    // raised. A change without notify still raises it.
    if (state != oldState) AccessibilityEvents::Raise(*this, juce::AccessibilityEvent::valueChanged);
    repaint();
}

void TriStateToggleButton::Toggle() {
    if (!isEnabled() || isCurrentlyBlockedByAnotherModalComponent()) return;
    SetState(state == Off ? On : Off, true);
}

// The height must be set first, since the font follows from it. At height 16, a name 50.2 pixels
// wide gives 13 + 51 + 14 = 78; paint then starts the label at 23 and has 78 - 23 - 2 = 53 pixels
// for it.
void TriStateToggleButton::ChangeWidthToFitText() {
    const float fontHeight = GetFontHeight(getHeight());
    const float tickWidth = 1.1f * fontHeight;
    // A plain font of the default typeface, measured with the metrics the look-and-feel draws with.
    const juce::Font font(fontHeight);
    const int textWidth = static_cast<int>(std::ceil(font.getStringWidthFloat(getName())));
    setSize(juce::roundToInt(tickWidth) + textWidth + kFitMargin, getHeight());
}

void TriStateToggleButton::mouseExit(const juce::MouseEvent&) {
    pressed = false;
}

void TriStateToggleButton::mouseDown(const juce::MouseEvent&) {
    pressed = true;
}

// Toggles only when the press began on this component and was released over it. The flag is
// cleared before Toggle, and Toggle comes last, because its callback may delete the object.
void TriStateToggleButton::mouseUp(const juce::MouseEvent& event) {
    const bool wasPressed = pressed;
    pressed = false;
    // No exit reaches a component while the button is held, so a press dragged off the
    // toggle is recognised by where it is released.
    const bool releasedOver = getLocalBounds().contains(event.getPosition());
    if (event.originalComponent == this && !isCurrentlyBlockedByAnotherModalComponent() && wasPressed && releasedOver)
        Toggle();
}

void TriStateToggleButton::paint(juce::Graphics& g) {
    const float fontHeight = GetFontHeight(getHeight());
    const juce::Rectangle<float> box = GetBoxBounds(getHeight());

    g.setColour(findColour(juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle(box, kBoxCornerSize, 1.0f);

    g.setColour(findColour(juce::ToggleButton::tickColourId));
    if (state == On) {
        const juce::Path tick = getLookAndFeel().getTickShape(0.75f);
        const juce::Rectangle<float> area = box.reduced(4.0f, 5.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(area, false));
    } else if (state == Mixed) {
        // The square is inset by 5 on each side; a box narrower than 10 would otherwise give a
        // negative size.
        g.fillRect(box.getX() + 5.0f, box.getY() + 5.0f, juce::jmax(box.getWidth() - 10.0f, 0.0f),
                   juce::jmax(box.getHeight() - 10.0f, 0.0f));
    }

    g.setColour(findColour(juce::ToggleButton::textColourId));
    g.setFont(fontHeight);
    // This has to follow setColour, which replaces the opacity along with the colour.
    if (!isEnabled()) g.setOpacity(0.5f);
    // The box itself starts at x 4, so the gap of 10 leaves about 6 pixels between box and label.
    const int textLeft = juce::roundToInt(box.getWidth()) + kTextGap;
    const int textWidth = juce::jmax(0, juce::jmax(0, getWidth() - textLeft) - kTextRightMargin);
    g.drawFittedText(juce::translate(getName()), textLeft, 0, textWidth, getHeight(), juce::Justification::centredLeft,
                     10, 0.0f);
}

std::unique_ptr<juce::AccessibilityHandler> TriStateToggleButton::createAccessibilityHandler() {
    return std::make_unique<AccessibilityHandlerImpl>(*this);
}

}  // namespace cantelo
