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
// A change inside a note is kept as the note's, so that a write asks only whether a
// note is one of them.
void KeptAnalysisWrite::Changed(const juce::ValueTree& changed) {
    if (writing || !held || changed == tree) return;
    juce::ValueTree note = changed;
    while (note.getParent().isValid() && note.getParent() != tree) note = note.getParent();
    if (changedNotes.size() >= kMostChangedNotes) {
        tooManyChanged = true;
        return;
    }
    changedNotes.push_back(note);
}

bool KeptAnalysisWrite::HasChanged(const juce::ValueTree& note) const {
    return tooManyChanged || std::find(changedNotes.begin(), changedNotes.end(), note) != changedNotes.end();
}

}  // namespace cantelo
