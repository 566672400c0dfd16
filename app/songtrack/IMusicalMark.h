#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace cantelo {

// What the mark lanes and their property panels change of a song track's tempo
// ("Sound"), time-signature ("Time"), key ("Key") and dynamics ("Dynamics") marks.
// Each call is one undo step; with rederive set, a key change renames the notes
// written as solfège syllables.
class IMusicalMark {
public:
    virtual ~IMusicalMark() = default;
    virtual bool AddMarks(const std::vector<juce::ValueTree>& marks, bool rederive) = 0;
    // Every mark must have the type of the first; indices address that type's track.
    virtual bool ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                             bool rederive) = 0;
    // The indices address the track as it was before the call.
    virtual bool DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool rederive) = 0;
};

}  // namespace cantelo
