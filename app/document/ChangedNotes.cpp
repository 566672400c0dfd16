#include "app/document/ChangedNotes.h"

#include <algorithm>

namespace cantelo {

ChangedNotes::ChangedNotes(juce::ValueTree& noteTrackTree) : tree(noteTrackTree) {
    tree.addListener(this);
}

ChangedNotes::~ChangedNotes() {
    tree.removeListener(this);
}

void ChangedNotes::Clear() {
    any = false;
    all = false;
    notes.clear();
}

// Kept as the note it is part of, so that Has only compares notes. The track's own
// properties are not a note's.
void ChangedNotes::Changed(const juce::ValueTree& changed) {
    if (ignoring || changed == tree) return;
    any = true;
    if (all) return;
    juce::ValueTree note = changed;
    while (note.getParent().isValid() && note.getParent() != tree) note = note.getParent();
    if (std::find(notes.begin(), notes.end(), note) != notes.end()) return;
    if (notes.size() >= kMostChangedNotes) {
        All();
        return;
    }
    notes.push_back(note);
}

void ChangedNotes::All() {
    any = true;
    all = true;
    notes.clear();
}

bool ChangedNotes::Has(const juce::ValueTree& note) const {
    return all || std::find(notes.begin(), notes.end(), note) != notes.end();
}

}  // namespace cantelo
