#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

#include "app/editorstate/NoteEntry.h"

namespace cantelo {

// What a paint reads of one note's properties, looked up when the notes are gathered
// rather than walked out of the note's properties by every pass of every frame.
struct NotePaintFacts {
    // Without the lyric (left empty) for a pass that does not show it.
    explicit NotePaintFacts(const juce::ValueTree& note, bool withLyric = true);

    bool valid;
    int clock;
    int endClock;
    int key;
    bool breath, staccato, accent;
    bool slurStart, slurStop;
    // The lyric as its bar shows it.
    juce::String lyric;
};

// One set of facts per entry, in the entries' order.
std::vector<NotePaintFacts> GatherNotePaintFacts(const std::vector<NoteEntry>& entries);

}  // namespace cantelo
