#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

// Drives a combo box through its popup menu with the display's own pointer: the
// clicks reach the windows as a mouse's would, so the menu opens, stays, highlights
// the row under the pointer and picks it exactly as it does for a user.
namespace ComboPopupDriving {

inline void PumpFor(int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

// The row of an open popup menu that shows the text; null while no menu shows one.
inline juce::Component* FindMenuRow(const juce::String& text) {
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component* window = desktop.getComponent(i);
        if (window == nullptr || !window->isShowing()) continue;
        for (auto* row : window->getChildren()) {
            auto* handler = row->getAccessibilityHandler();
            if (handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem &&
                handler->getTitle() == text)
                return row;
        }
    }
    return nullptr;
}

// A left click at a point of the screen.
inline bool ClickOnScreen(juce::Point<int> at) {
    auto& display = VirtualDisplay::Get();
    if (!display.FakePointer(at.x, at.y)) return false;
    PumpFor(40);
    display.FakeLeftButton(true);
    PumpFor(40);
    display.FakeLeftButton(false);
    PumpFor(40);
    return true;
}

// Clicks the box, then, once its menu shows the item, the item's row. Without a window
// manager the display may take the focus from a fresh menu, which closes it, so the
// clicks are tried a few times. Whether the row was clicked and the menu went away.
// onMenuShown sees the menu's window just before the click on the row.
inline bool ClickRowInComboPopup(juce::ComboBox& box, const juce::String& itemText,
                                 const std::function<void(juce::Component&)>& onMenuShown = {}) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        juce::PopupMenu::dismissAllActiveMenus();
        PumpFor(50);
        if (!ClickOnScreen(box.getScreenBounds().getCentre())) return false;
        juce::Component* row = nullptr;
        const juce::int64 end = juce::Time::currentTimeMillis() + 2000;
        while ((row = FindMenuRow(itemText)) == nullptr && juce::Time::currentTimeMillis() < end) PumpFor(10);
        if (row == nullptr) continue;
        // A menu ignores a release that comes within a quarter second of its opening.
        VirtualDisplay::Get().FakePointer(row->getScreenBounds().getCentreX(), row->getScreenBounds().getCentreY());
        PumpFor(300);
        if ((row = FindMenuRow(itemText)) == nullptr) continue;
        if (onMenuShown) onMenuShown(*row->getTopLevelComponent());
        ClickOnScreen(row->getScreenBounds().getCentre());
        const juce::int64 closed = juce::Time::currentTimeMillis() + 1000;
        while (FindMenuRow(itemText) != nullptr && juce::Time::currentTimeMillis() < closed) PumpFor(10);
        PumpFor(30);
        if (FindMenuRow(itemText) == nullptr) return true;
    }
    juce::PopupMenu::dismissAllActiveMenus();
    PumpFor(30);
    return false;
}

// Chooses the item through the box's menu as a user does; whether the box shows it then.
inline bool ChooseInComboPopup(juce::ComboBox& box, const juce::String& itemText,
                               const std::function<void(juce::Component&)>& onMenuShown = {}) {
    for (int attempt = 0; attempt < 3 && box.getText() != itemText; ++attempt) {
        if (!ClickRowInComboPopup(box, itemText, onMenuShown)) continue;
        const juce::int64 settled = juce::Time::currentTimeMillis() + 1000;
        while (box.getText() != itemText && juce::Time::currentTimeMillis() < settled) PumpFor(10);
    }
    return box.getText() == itemText;
}

}  // namespace ComboPopupDriving

}  // namespace cantelo
