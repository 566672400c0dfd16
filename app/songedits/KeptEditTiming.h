#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

class TempoTrack;

// The ticks of a list of times under one tempo map, kept for the next list converted:
// the values that list shares with this one at its start and at its end are copied,
// only those between are converted. Each value comes out as its own conversion gives it.
class KeptTicks {
public:
    const std::vector<double>& Convert(const TempoTrack& tempo, const std::vector<double>& seconds);

private:
    bool held = false;
    uint64_t mapRevision = 0;
    std::vector<double> keptSeconds;
    std::vector<double> keptTicks;
};

// The same the other way: the times of a list of ticks.
class KeptSeconds {
public:
    const std::vector<double>& Convert(const TempoTrack& tempo, const std::vector<int>& ticks);

private:
    bool held = false;
    uint64_t mapRevision = 0;
    std::vector<int> keptTicks;
    std::vector<double> keptSeconds;
};

// What one score edit's timing record leaves to the next edit of the same track: the
// ticks of the default and of the user's timing, the times of the timing it carried, and the phoneme segments of the
// notes and labels as the edit left them. Any change to the notes, and every new analysis (the owner says so), forgets
// the segments.
class KeptEditTiming : private juce::ValueTree::Listener {
public:
    using Segments = std::shared_ptr<const std::vector<PhonemeSegment>>;

    // Follows the tree the owner's note track holds from now on.
    explicit KeptEditTiming(juce::ValueTree& noteTrackTree);
    ~KeptEditTiming() override;
    KeptEditTiming(const KeptEditTiming&) = delete;
    KeptEditTiming& operator=(const KeptEditTiming&) = delete;

    // The segments kept for these notes as they stand, or null.
    Segments GetSegments(const juce::ValueTree& notes) const;
    void KeepSegments(const juce::ValueTree& notes, Segments segments);
    void ForgetSegments();

    KeptTicks defaultTicks;
    KeptTicks currentTicks;
    KeptSeconds carriedSeconds;

private:
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override { ForgetSegments(); }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { ForgetSegments(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { ForgetSegments(); }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { ForgetSegments(); }
    void valueTreeParentChanged(juce::ValueTree&) override { ForgetSegments(); }
    void valueTreeRedirected(juce::ValueTree&) override { ForgetSegments(); }

    juce::ValueTree& tree;
    Segments segments;
};

}  // namespace cantelo
