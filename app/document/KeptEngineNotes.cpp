#include "app/document/KeptEngineNotes.h"

namespace cantelo {

void KeptEngineNotes::Forget() {
    held = false;
    notes.clear();
    converted.clear();
    changes.Clear();
}

bool KeptEngineNotes::Fits(const juce::ValueTree& specialSymbols, bool halfWidthMarks, bool lyricOnly) const {
    return held && halfWidth == halfWidthMarks && lyricAlone == lyricOnly && symbols.isEquivalentTo(specialSymbols);
}

const KeptEngineNotes::Converted* KeptEngineNotes::Find(int index, int count, const juce::ValueTree& note) const {
    const int kept = static_cast<int>(notes.size());
    for (const int then : {index, index - (count - kept)}) {
        if (then < 0 || then >= kept || notes[static_cast<size_t>(then)] != note) continue;
        return changes.Has(note) ? nullptr : &converted[static_cast<size_t>(then)];
    }
    return nullptr;
}

}  // namespace cantelo
