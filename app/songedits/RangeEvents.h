#pragma once

#include <initializer_list>

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

class EventTrack;

// What the range and measure edits read of a track's events and of its timing list.
namespace RangeEvents {

// A timing list holds this many values per phoneme label.
constexpr int kTimingValuesPerPhoneme = 5;

// The event's Clock property.
int ClockOf(const juce::ValueTree& event);
// The tick where a note ends: a negative duration counts as 0, and an end beyond what an
// int holds is cut to INT32_MAX.
int EndOf(const juce::ValueTree& note);
// The same of a note whose ClockOf is `clock`, read already.
int EndOf(const juce::ValueTree& note, int clock);
// Whether the mark in force at the mark's clock is missing or differs from it in any of
// the properties.
bool DiffersFromMarkInForce(const EventTrack& track, const juce::ValueTree& mark,
                            std::initializer_list<juce::Identifier> properties);

}  // namespace RangeEvents

}  // namespace cantelo
