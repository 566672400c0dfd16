/*
 * Shows one property content at a time in a vertically scrolling viewport, below a heading that is
 * dropped when the panel is too low. The viewport owns the content and deletes it on replacement.
 * The scroll position is carried from one content to the next, even across a spell with none.
 */
#include "app/marks/ObjectPropertyPanel.h"

#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

// Hiding the label keeps a screen reader from meeting the same text twice. The text is copied
// once, so a later change of the label needs another call.
void CopyLabelTextToComponent(juce::Component& component, juce::Label& label) {
    label.setAccessible(false);
    component.setTitle(label.getText());
}

ObjectPropertyPanel::ObjectPropertyPanel() {
    viewport.setName("Content of property panel");
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setScrollBarThickness(kScrollBarThickness);
    addAndMakeVisible(viewport);
    setFocusContainerType(FocusContainerType::focusContainer);
    setTitle(TRANS("Property"));
}

ObjectPropertyPanel::~ObjectPropertyPanel() {
    // Deletes the content while the panel's members still exist.
    viewport.setViewedComponent(nullptr);
}

void ObjectPropertyPanel::SetContent(AbstractPropertyContent* content) {
    if (viewport.getViewedComponent() != nullptr) {
        // Must be read before the swap, because the viewport puts a new content at its top. With a
        // null content the saved position waits for the next one.
        savedViewPosition = viewport.getViewPosition();
        savedViewPositionValid = true;
    }
    viewport.setViewedComponent(content, true);
    if (content == nullptr) return;
    FitContentWidth();
    if (savedViewPositionValid) {
        viewport.setViewPosition(savedViewPosition);
        savedViewPositionValid = false;
    }
}

AbstractPropertyContent* ObjectPropertyPanel::GetContent() const {
    return dynamic_cast<AbstractPropertyContent*>(viewport.getViewedComponent());
}

int ObjectPropertyPanel::GetHeaderHeight() const {
    return getHeight() >= kMinHeightWithHeader ? kHeaderHeight : 0;
}

void ObjectPropertyPanel::FitContentWidth() {
    auto* content = viewport.getViewedComponent();
    if (content == nullptr) return;
    // The bottom edge alone misses scrolled content: 400 pixels in a 300 pixel viewport, scrolled
    // down by 100, end exactly at 300, and only the negative y shows that the bar is needed.
    const bool scrolls = content->getY() < 0 || viewport.getHeight() < content->getBottom();
    content->setSize(juce::jmax(0, getWidth() - (scrolls ? kScrollBarThickness : 0)), content->getHeight());
}

void ObjectPropertyPanel::resized() {
    const int header = GetHeaderHeight();
    viewport.setBounds(0, header, getWidth(), juce::jmax(0, getHeight() - header));
    FitContentWidth();
}

void ObjectPropertyPanel::paint(juce::Graphics& g) {
    FillAllDirect(g, findColour(LookAndFeel_NW::Background));
    if (GetHeaderHeight() > 0) {
        g.setColour(findColour(juce::Label::textColourId));
        g.setFont(juce::Font(18.0f));
        g.drawText(TRANS("Property"), 5, 5, getWidth() - 10, 30, juce::Justification::centredLeft, false);
        g.setColour(findColour(LookAndFeel_NW::Outline));
        g.fillRect(5, 39, getWidth() - 10, 1);
    }
    g.setColour(findColour(LookAndFeel_NW::Outline));
    g.drawRect(getLocalBounds(), 1);
}

void ObjectPropertyPanel::lookAndFeelChanged() {
    // The stored title keeps the language it was set in, so it is translated again here; paint
    // looks its heading up each time.
    setTitle(TRANS("Property"));
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> ObjectPropertyPanel::createAccessibilityHandler() {
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

}  // namespace cantelo
