#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <vector>

namespace cantelo {

// The editors' internal copy and paste store, one per process: hold it through
// juce::SharedResourcePointer<Clipboard>, so a clip made in one song track's
// editor can be pasted into another's. Message thread only.
class Clipboard {
public:
    // Curve samples a curve panel copies along, by curve kind.
    using CurveMap = std::map<int, std::vector<double>>;

    // The kinds of panel a clip comes from; a panel pastes only clips of its own kind.
    static constexpr int kNotes = 0;
    static constexpr int kTiming = 1;
    static constexpr int kPitch = 2;
    static constexpr int kVolume = 3;
    static constexpr int kAge = 6;
    static constexpr int kHuskiness = 7;
    static constexpr int kDetailedVibrato = 8;
    static constexpr int kSimplifiedVibrato = 9;
    static constexpr int kTempoMarks = 10;
    static constexpr int kKeyMarks = 11;
    static constexpr int kTimeSignatureMarks = 12;
    static constexpr int kDynamicsMarks = 13;
    static constexpr int kCollectiveSelection = 21;

    void Clear();
    // Keeps a deep copy of the content (none for an invalid tree) and of the curves.
    void Set(int kind, const juce::ValueTree& content, const CurveMap& curves);
    // Copies of what was set; before the first Set the outputs are left as they are.
    void Get(int& kind, juce::ValueTree& content, CurveMap& curves) const;
    bool IsClippedSource(int kind) const;
    // A clip of one of the four mark lanes.
    bool IsMusicalSymbolClip() const;

private:
    int GetClippedSource() const;

    juce::ValueTree clip;
    CurveMap curves;
};

}  // namespace cantelo
