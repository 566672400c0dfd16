#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Moving a score fragment (a tree of events carrying Clock) by a number of ticks,
// children first, without undo. A child that fails stops the walk; the children
// before it keep their new clocks.

namespace cantelo {

// Score, tempo, time-signature, key, dynamics and note events that would start
// before tick 0 start at 0; any other tree that would is refused.
bool ShiftTreeClocks(int offset, juce::ValueTree tree);
// Every tree that would start before tick 0 is refused.
bool ShiftTreeClocksStrict(int offset, juce::ValueTree tree);

}  // namespace cantelo
