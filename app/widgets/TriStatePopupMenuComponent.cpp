/*
 * Provides a popup-menu item that can show a third, mixed state. MakeItem pairs a menu item with a
 * component that draws it, and fixes the state a click will report when the item is built. The
 * component's state is constant: a click only passes the chosen state to the callback, and a later
 * menu needs a new item made from the then current state.
 */
#include "app/widgets/TriStatePopupMenuComponent.h"

namespace cantelo {

namespace {

constexpr int kMaxSideGap = 5;
constexpr float kFontToRowRatio = 1.3f;
constexpr int kTextRightGap = 3;

}  // namespace

// The true argument makes a click on the component trigger the item and close the menu, so no
// mouse handling is needed here.
TriStatePopupMenuComponent::TriStatePopupMenuComponent(State initialState)
    : juce::PopupMenu::CustomComponent(true), state(initialState) {
    // Assistive technology sees the menu item itself.
    setAccessible(false);
}

TriStatePopupMenuComponent::~TriStatePopupMenuComponent() = default;

// The result is On or Off but never Mixed, so a click always settles a mixed selection one way.
TriStatePopupMenuComponent::State TriStatePopupMenuComponent::NextState(State current, bool mixedChoosesOn) {
    switch (current) {
        case On: return Off;
        case Off: return On;
        default: return mixedChoosesOn ? On : Off;
    }
}

juce::PopupMenu::Item TriStatePopupMenuComponent::MakeItem(const juce::String& text, State current, bool mixedChoosesOn,
                                                           std::function<void(State)> callback) {
    juce::PopupMenu::Item item(text);
    // The menu item itself knows only ticked or not, so Mixed counts as unticked there; the bar is
    // drawn by the component alone.
    item.isTicked = current == On;
    // The item holds the component through a reference-counted pointer, which deletes it; nothing
    // else may.
    item.customComponent = new TriStatePopupMenuComponent(current);
    const State next = NextState(current, mixedChoosesOn);
    // The action captures the callback and the next state by value, not the component, so it does
    // not depend on the component's lifetime. An empty callback is allowed.
    item.action = [callback = std::move(callback), next] {
        if (callback) callback(next);
    };
    return item;
}

void TriStatePopupMenuComponent::getIdealSize(int& idealWidth, int& idealHeight) {
    juce::String text;
    if (const juce::PopupMenu::Item* item = getItem()) {
        text = item->text;
        // The shortcut is measured as part of the text, because paint draws both into the same
        // rectangle, one from each side. The spaces keep them apart.
        if (item->shortcutKeyDescription.isNotEmpty()) text << "   " << item->shortcutKeyDescription;
    }
    getLookAndFeel().getIdealPopupMenuItemSize(text, false, 0, idealWidth, idealHeight);
}

void TriStatePopupMenuComponent::paint(juce::Graphics& g) {
    const juce::PopupMenu::Item* item = getItem();
    if (item == nullptr) return;

    // A default-constructed colour marks an item that has no colour of its own.
    const juce::Colour textColour =
        item->colour != juce::Colour() ? item->colour : findColour(juce::PopupMenu::textColourId);
    juce::Rectangle<int> r = getLocalBounds().reduced(1);
    if (isItemHighlighted() && item->isEnabled) {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    } else {
        g.setColour(textColour.withMultipliedAlpha(item->isEnabled ? 1.0f : 0.5f));
    }

    r.reduce(juce::jmin(kMaxSideGap, getWidth() / 20), 0);

    juce::Font font = getLookAndFeel().getPopupMenuFont();
    // The row limits the font: 26 pixels of height allow a font of at most 20.
    const float maxFontHeight = static_cast<float>(r.getHeight()) / kFontToRowRatio;
    if (font.getHeight() > maxFontHeight) font.setHeight(maxFontHeight);
    g.setFont(font);

    // The icon column is cut off in every state, Off included, so that the texts of neighbouring
    // items line up.
    const juce::Rectangle<int> iconArea = r.removeFromLeft(juce::roundToInt(maxFontHeight));
    if (state == On) {
        const juce::Path tick = getLookAndFeel().getTickShape(1.0f);
        const juce::Rectangle<float> tickArea =
            iconArea.toFloat().reduced(static_cast<float>(iconArea.getWidth()) / 5.0f, 0.0f);
        g.fillPath(tick, tick.getTransformToScaleToFit(tickArea, true));
    } else if (state == Mixed) {
        // With 22 pixels of height the bar is 2 thick and starts 10 below the top, which centres
        // it.
        const int barHeight = iconArea.getHeight() / 10;
        g.fillRect(iconArea.getX() + 4, iconArea.getY() + (iconArea.getHeight() - barHeight) / 2,
                   iconArea.getWidth() - 8, barHeight);
    }

    r.removeFromRight(kTextRightGap);
    g.drawFittedText(item->text, r, juce::Justification::centredLeft, 1);

    if (item->shortcutKeyDescription.isNotEmpty()) {
        juce::Font shortcutFont(font);
        shortcutFont.setHeight(font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale(0.95f);
        g.setFont(shortcutFont);
        g.drawText(item->shortcutKeyDescription, r, juce::Justification::centredRight, true);
    }
}

}  // namespace cantelo
