#include "app/document/EventProperties.h"

#include <cmath>
#include <limits>

bool HasExactIntProperties(const juce::ValueTree& event, const juce::Identifier& type,
                           std::initializer_list<juce::Identifier> properties) {
    if (!event.hasType(type) || event.getNumProperties() != static_cast<int>(properties.size())) return false;
    for (const auto& property : properties) {
        if (!HoldsIntProperty(event, property)) return false;
    }
    return true;
}

bool HoldsIntProperty(const juce::ValueTree& event, const juce::Identifier& property) {
    return event.hasProperty(property) && event[property].isInt();
}

int ToIntSafely(const juce::var& value) {
    if (!value.isDouble()) return value;
    const double number = value;
    if (std::isnan(number)) return 0;
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(number);
}

juce::String ToTextSafely(const juce::var& value) {
    if (value.isDouble() && std::isnan(static_cast<double>(value))) return {};
    return value.toString();
}
