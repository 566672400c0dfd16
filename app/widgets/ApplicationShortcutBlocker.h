#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// A window's key listener that hands key presses to the command key map unless the
// block predicate says the window's content must not take commands now; single key
// presses the always-allow predicate accepts go to the key map regardless.
class ApplicationShortcutBlocker : public juce::KeyListener {
public:
    ApplicationShortcutBlocker(juce::KeyPressMappingSet& mappings, std::function<bool()> block,
                               std::function<bool(const juce::KeyPress&)> alwaysAllow = {});
    ~ApplicationShortcutBlocker() override;

    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    // Key releases reach the key map too, for commands that act while their key is held.
    bool keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) override;

    // While this says so, a key press mapped to a command is consumed without running
    // the command (after the block predicate had its say); other keys go on as usual.
    std::function<bool()> swallowMapped;

private:
    juce::KeyPressMappingSet& mappings;
    std::function<bool()> block;
    std::function<bool(const juce::KeyPress&)> alwaysAllow;
};

}  // namespace cantelo
