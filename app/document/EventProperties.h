#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <initializer_list>

#include "app/common/SafeVarConversions.h"

namespace cantelo {

// True when the event has the type and exactly the given properties, each holding an int.
bool HasExactIntProperties(const juce::ValueTree& event, const juce::Identifier& type,
                           std::initializer_list<juce::Identifier> properties);

// True when the property is present and holds an int.
bool HoldsIntProperty(const juce::ValueTree& event, const juce::Identifier& property);

}  // namespace cantelo
