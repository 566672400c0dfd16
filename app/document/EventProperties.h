#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <initializer_list>

// True when the event has the type and exactly the given properties, each holding an int.
bool HasExactIntProperties(const juce::ValueTree& event, const juce::Identifier& type,
                           std::initializer_list<juce::Identifier> properties);

// True when the property is present and holds an int.
bool HoldsIntProperty(const juce::ValueTree& event, const juce::Identifier& property);

// The value as an int, converted as JUCE converts it, except that a double beyond the
// int range (which JUCE's conversion leaves undefined) is clamped to it and one that
// is not a number gives 0. For values read from trees that came from outside.
int ToIntSafely(const juce::var& value);
// The value as text, converted as JUCE converts it, except that a double that is not
// a number (whose conversion JUCE leaves undefined) gives no text.
juce::String ToTextSafely(const juce::var& value);
