#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace cantelo {

class IMusicalMark;

// What makes one mark lane differ from the others: how its marks read, which clips
// it takes, whether it works by whole measures, and which popup changes a mark.
struct MarkKindDescriptor {
    using Completion = std::function<void(std::vector<juce::ValueTree>)>;
    // Puts the kind's popup for the mark (its tree and index) into the menu.
    using PopupFunction = std::function<void(juce::PopupMenu&, IMusicalMark&, const juce::ValueTree&, int, Completion)>;

    std::function<juce::String(const juce::ValueTree&)> label;
    int clipboardKind = 0;
    // A double click adds a mark at its measure's start and, anywhere in the measure
    // of a mark, targets that mark.
    bool placedPerMeasure = false;
    // Drags move marks by whole measures and pastes land on measure starts.
    bool movedPerMeasure = false;
    // The lane selects its marks inside the bulk-selection range.
    bool followsRangeSelection = false;
    PopupFunction popup;

    static const MarkKindDescriptor& Tempo();
    static const MarkKindDescriptor& TimeSignature();
    static const MarkKindDescriptor& Key();
    static const MarkKindDescriptor& Dynamics();
};

}  // namespace cantelo
