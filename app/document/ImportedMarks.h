#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

#include "app/document/KeyTrack.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"

namespace cantelo {

// The rules by which marks replayed from an engine score enter the editor's
// tracks, shared by the importing score adapters. Results are engine result
// codes: 0 stored, 5 refused.
namespace ImportedMarks {

inline constexpr int kStored = 0;
inline constexpr int kRefused = 5;

// Keys beyond seven sharps or flats become their enharmonic equivalent (8 -> -4, -8 -> 4).
int FoldFifths(int32_t fifths);

int AddKey(KeyTrack& track, int clock, uint64_t mode, int32_t fifths, juce::UndoManager* undoManager);
// Beats 1..99 and beat types 1..32 that the track accepts.
int AddTimeSignature(TimeSignatureTrack& track, int clock, uint64_t beats, uint64_t beatType,
                     juce::UndoManager* undoManager);
// Tempos from 20 to 400 quarter notes per minute.
int AddTempo(TempoTrack& track, int clock, double tempo, juce::UndoManager* undoManager);

// The 1-based bar that holds the clock.
int BarAt(const TimeSignatureTrack& track, int clock);
// What a status line says of an imported tempo brought into range, and of a mark left out.
juce::String ClampedTempoNotice(double tempo, double stored, int bar);
juce::String LeftOutNotice(const juce::String& mark, int bar);
// A tempo as a user would write it: no more than six decimals, none when it is whole.
juce::String TempoText(double tempo);

// Moves the clock on; false, with the clock unchanged, when that would carry it past
// the int range.
bool Advance(int& clock, uint64_t duration);

}  // namespace ImportedMarks

}  // namespace cantelo
