#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/document/ChangedNotes.h"

namespace cantelo {

class Score;

// What the last analysis written onto a note track wrote, so that the next one is
// written only where it differs: a note that is the same note as then, has not changed
// since and has the same run of analysed phonemes (where the analysis is the same from
// its start or to its end) still holds what the next write would write on it.
class KeptAnalysisWrite {
public:
    // Follows the tree the owner's note track holds from now on.
    explicit KeptAnalysisWrite(juce::ValueTree& noteTrackTree) : changes(noteTrackTree) {}

    void Forget();

private:
    friend class Score;

    // The run of phonemes [first, end) of each note at the last write.
    struct Run {
        size_t first = 0;
        size_t end = 0;
    };

    ChangedNotes changes;
    bool held = false;
    // The state of the reading last written (0: none known).
    uint64_t reading = 0;
    bool asDefault = false;
    int defaultLanguage = 0;
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote;
    std::vector<uint64_t> inSyllable;
    std::vector<uint64_t> languages;
    std::vector<juce::ValueTree> notes;
    std::vector<Run> runs;
};

}  // namespace cantelo
