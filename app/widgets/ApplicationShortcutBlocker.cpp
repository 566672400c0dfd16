/*
 * Filters key presses ahead of the command key map through three optional predicates, asked in a
 * fixed order: always-allow, block, swallow.
 */
#include "app/widgets/ApplicationShortcutBlocker.h"

namespace cantelo {

ApplicationShortcutBlocker::ApplicationShortcutBlocker(juce::KeyPressMappingSet& mappingSet,
                                                       std::function<bool()> blockPredicate,
                                                       std::function<bool(const juce::KeyPress&)> alwaysAllowPredicate)
    : mappings(mappingSet), block(std::move(blockPredicate)), alwaysAllow(std::move(alwaysAllowPredicate)) {}

ApplicationShortcutBlocker::~ApplicationShortcutBlocker() = default;

bool ApplicationShortcutBlocker::keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) {
    // Asked first, so an accepted key gets past both the block and the swallow checks.
    if (alwaysAllow && alwaysAllow(key)) return mappings.keyPressed(key, originatingComponent);
    if (block && block()) return false;
    // Returning true consumes a mapped key; an unmapped one gives command 0, hence false, and
    // travels on to other listeners.
    if (swallowMapped && swallowMapped()) return mappings.findCommandForKeyPress(key) != 0;
    return mappings.keyPressed(key, originatingComponent);
}

bool ApplicationShortcutBlocker::keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) {
    if (block && block()) return false;
    return mappings.keyStateChanged(isKeyDown, originatingComponent);
}

}  // namespace cantelo
