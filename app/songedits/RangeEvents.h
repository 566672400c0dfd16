#pragma once

#include <juce_data_structures/juce_data_structures.h>

// What the range edits read of a track's events and of its timing list.
namespace RangeEvents {

// A timing list holds this many values per phoneme label.
constexpr int kTimingValuesPerPhoneme = 5;

// The event's Clock property.
int ClockOf(const juce::ValueTree& event);
// The tick where a note ends: a negative duration counts as 0, and an end beyond what an
// int holds is cut to INT32_MAX.
int EndOf(const juce::ValueTree& note);

}  // namespace RangeEvents
