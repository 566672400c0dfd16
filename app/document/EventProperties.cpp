/*
 * Checks an event tree's shape by type, property count and the int type of each value, without
 * looking at ranges.
 */
#include "app/document/EventProperties.h"

namespace cantelo {

bool HasExactIntProperties(const juce::ValueTree& event, const juce::Identifier& type,
                           std::initializer_list<juce::Identifier> properties) {
    // Equal counts plus each name present leave no room for extra properties, provided the list
    // names none twice.
    if (!event.hasType(type) || event.getNumProperties() != static_cast<int>(properties.size())) return false;
    for (const auto& property : properties) {
        if (!HoldsIntProperty(event, property)) return false;
    }
    return true;
}

bool HoldsIntProperty(const juce::ValueTree& event, const juce::Identifier& property) {
    return event.hasProperty(property) && event[property].isInt();
}

}  // namespace cantelo
