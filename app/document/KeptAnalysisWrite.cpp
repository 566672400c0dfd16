#include "app/document/KeptAnalysisWrite.h"

#include <algorithm>

namespace cantelo {

KeptAnalysisWrite::KeptAnalysisWrite(juce::ValueTree& noteTrackTree) : tree(noteTrackTree) {
    tree.addListener(this);
}

KeptAnalysisWrite::~KeptAnalysisWrite() {
    tree.removeListener(this);
}

void KeptAnalysisWrite::Forget() {
    held = false;
    tooManyChanged = false;
    notes.clear();
    runs.clear();
    changedNotes.clear();
}

// The write's own changes are what it keeps; the track's own properties are not a note's.
void KeptAnalysisWrite::Changed(const juce::ValueTree& note) {
    if (writing || !held || note == tree) return;
    if (changedNotes.size() >= kMostChangedNotes) {
        tooManyChanged = true;
        return;
    }
    changedNotes.push_back(note);
}

bool KeptAnalysisWrite::HasChanged(const juce::ValueTree& note) const {
    if (tooManyChanged) return true;
    // A property of something inside a note changes the note too.
    return std::any_of(changedNotes.begin(), changedNotes.end(),
                       [&note](const juce::ValueTree& changed) { return changed == note || changed.isAChildOf(note); });
}

}  // namespace cantelo
