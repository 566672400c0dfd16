#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

#include "app/host/tests/HostWindowFixture.h"

namespace cantelo {

namespace HostTesting {

// Removes a key the way a user does on a key-mapping editor that is on screen: the
// category opened, a click on the key's button, "Remove this key-mapping" chosen from
// its menu with the keyboard. Whether the key is gone from the editor's mappings.
inline bool RemoveKeyOnTheEditor(juce::KeyMappingEditorComponent& editor, const juce::String& category,
                                 juce::CommandID command, const juce::String& key) {
    juce::TreeView* tree = nullptr;
    for (auto* child : editor.getChildren())
        if (auto* view = dynamic_cast<juce::TreeView*>(child)) tree = view;
    if (tree == nullptr || tree->getRootItem() == nullptr) return false;
    for (int i = 0; i < tree->getRootItem()->getNumSubItems(); ++i)
        if (tree->getRootItem()->getSubItem(i)->getUniqueName() == category)
            tree->getRootItem()->getSubItem(i)->setOpen(true);
    Pump(50);
    std::function<juce::Button*(juce::Component&)> find = [&](juce::Component& parent) -> juce::Button* {
        for (auto* child : parent.getChildren()) {
            if (auto* button = dynamic_cast<juce::Button*>(child); button != nullptr && button->getName() == key)
                return button;
            if (auto* found = find(*child)) return found;
        }
        return nullptr;
    };
    juce::Button* button = find(editor);
    if (button == nullptr) return false;
    auto& desktop = juce::Desktop::getInstance();
    juce::Component* window = editor.getTopLevelComponent();
    const auto topmost = [&desktop] { return desktop.getComponent(desktop.getNumComponents() - 1); };
    // Without a window manager a late focus change of the display can close a menu, so
    // the menu is tried again until the key is gone.
    const auto removed = [&] {
        return !editor.getMappings().getKeyPressesAssignedToCommand(command).contains(
            juce::KeyPress::createFromDescription(key));
    };
    for (int attempt = 0; attempt < 5 && !removed(); ++attempt) {
        button->triggerClick();
        if (!PumpUntil([&] { return topmost() != window; }, 2000)) continue;
        juce::Component* menu = topmost();
        for (const int code : {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey})
            if (menu->getPeer() != nullptr) menu->getPeer()->handleKeyPress(juce::KeyPress(code));
        Pump(50);
    }
    return removed();
}

}  // namespace HostTesting

}  // namespace cantelo
