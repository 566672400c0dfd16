/*
 * Draws a combo-box look-alike whose value lives entirely in ControlPanelStatus. GetText reads the
 * current row whenever it is needed, and a menu choice writes back through SetQuantize, so there
 * is no copy here to keep in step. Mouse presses and accessibility actions both go through
 * ShowMenu and meet the same checks. The status object is held by reference and must outlive the
 * box, whose destructor still uses it to unregister.
 */
#include "app/editorbase/QuantizeComboBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

#include "app/editorbase/ReadOnlyTextValue.h"

namespace cantelo {

namespace {

constexpr float kCornerSize = 3.0f;
constexpr float kHoverBrightening = 0.05f;

juce::String DivisionText(const ControlPanelStatus::QuantizeValue& row) {
    return "1/" + juce::String(row.division);
}

}  // namespace

QuantizeComboBox::QuantizeComboBox(ControlPanelStatus& controlStatus) : status(controlStatus) {
    setName("QuantizeComboBox");
    // The cast names the listener base to register; the destructor removes the same one.
    status.addListener(static_cast<ControlPanelStatus::QuantizationListener*>(this));
    setTitle(TRANS("Quantize"));
}

QuantizeComboBox::~QuantizeComboBox() {
    status.removeListener(static_cast<ControlPanelStatus::QuantizationListener*>(this));
}

juce::String QuantizeComboBox::GetText() const {
    const auto& row = status.GetQuantize();
    return DivisionText(row) + (row.triplet ? " T " : "");
}

// Builds the menu afresh for each showing, so the tick mark follows the current value. Items carry
// the row's id for identification, but their action passes the row's table index, which is what
// SetQuantize is given; the two must not be swapped.
juce::PopupMenu QuantizeComboBox::BuildMenu() {
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    const auto& table = ControlPanelStatus::QuantizeTable();
    for (int index = 0; index < ControlPanelStatus::kNumQuantizeValues; ++index) {
        const auto& row = table[static_cast<size_t>(index)];
        juce::PopupMenu::Item item(row.triplet ? TRANS(DivisionText(row) + "(Triplet)") : TRANS(DivisionText(row)));
        item.itemID = row.id;
        item.isTicked = row.id == status.GetQuantize().id;
        item.isEnabled = true;
        // The menu is shown asynchronously and its action may run after the box is gone, so it
        // holds a pointer that becomes null on deletion.
        juce::Component::SafePointer<QuantizeComboBox> self(this);
        item.action = [self, index] {
            if (self != nullptr) self->status.SetQuantize(index);
        };
        menu.addItem(std::move(item));
    }
    return menu;
}

void QuantizeComboBox::ShowMenu() {
    // Keeps the menu shut while the box is disabled or another modal component blocks it.
    if (!isEnabled() || isCurrentlyBlockedByAnotherModalComponent()) return;
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(this)
                       .withParentComponent(findParentComponentOfClass<juce::AudioProcessorEditor>())
                       .withItemThatMustBeVisible(status.GetQuantize().id)
                       .withInitiallySelectedItem(status.GetQuantize().id)
                       .withMinimumWidth(getWidth())
                       .withMaximumNumColumns(1);
    BuildMenu().showMenuAsync(options);
}

void QuantizeComboBox::mouseDown(const juce::MouseEvent& e) {
    if (e.mods.isRightButtonDown()) return;
    ShowMenu();
}

void QuantizeComboBox::paint(juce::Graphics& g) {
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const bool enabled = isEnabled();
    auto background = findColour(juce::ComboBox::backgroundColourId);
    if (isMouseOver()) background = background.brighter(kHoverBrightening);
    g.setColour(background);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, kCornerSize);
    g.setColour(findColour(juce::ComboBox::outlineColourId));
    // The half-pixel inset keeps the one-pixel outline inside the bounds, and the clamps stop a
    // tiny box from giving a negative size.
    g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), kCornerSize, 1.0f);

    juce::Path arrow;
    // The arrow is anchored to the right edge: in a box of 80 by 24 it runs from (63, 10) down to
    // (67.5, 15) and up to (72, 10).
    arrow.startNewSubPath(w - 17.0f, h / 2.0f - 2.0f);
    arrow.lineTo(w - 12.5f, h / 2.0f + 3.0f);
    arrow.lineTo(w - 8.0f, h / 2.0f - 2.0f);
    g.setColour(findColour(juce::ComboBox::arrowColourId).withAlpha(enabled ? 0.9f : 0.2f));
    g.strokePath(arrow, juce::PathStrokeType(2.0f));

    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(juce::Font("Arial", 15.0f, juce::Font::plain));
    g.drawFittedText(GetText(), juce::Rectangle<int>(8, 3, std::max(getWidth() - 11, 0), std::max(getHeight() - 6, 0)),
                     juce::Justification::centredLeft, 1);
}

void QuantizeComboBox::lookAndFeelChanged() {
    setTitle(TRANS("Quantize"));
}

void QuantizeComboBox::QuantizationChanged(ControlPanelStatus&) {
    // There may be no handler, for instance before the box is in a window; then there is nobody to
    // notify.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

std::unique_ptr<juce::AccessibilityHandler> QuantizeComboBox::createAccessibilityHandler() {
    const auto open = [this] { ShowMenu(); };
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::comboBox,
        juce::AccessibilityActions()
            .addAction(juce::AccessibilityActionType::press, open)
            .addAction(juce::AccessibilityActionType::showMenu, open),
        juce::AccessibilityHandler::Interfaces{std::make_unique<ReadOnlyTextValue>([this] { return GetText(); })});
}

}  // namespace cantelo
