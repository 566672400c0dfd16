/*
 * Listens to a note track's tree and gathers the distinct notes touched between two calls of
 * Clear, along with how close to either end the child list was disturbed. The callbacks reduce a
 * touched part to the note directly under the track before storing it, while additions, removals
 * and moves also lower movedAt and behindMoved. SameAtEnds joins both records to tell which
 * leading and trailing notes stand untouched. Once all is set, the note list stays empty until
 * Clear.
 */
#include "app/document/ChangedNotes.h"

#include <algorithm>
#include <utility>

#include "app/document/ChildSearch.h"

namespace cantelo {

ChangedNotes::ChangedNotes(juce::ValueTree& noteTrackTree, std::vector<juce::Identifier> unreadProperties)
    : tree(noteTrackTree), unread(std::move(unreadProperties)) {
    // The listener hangs on the owner's own tree object, held by reference, so that object must
    // outlive this one: the destructor still uses it.
    tree.addListener(this);
}

ChangedNotes::~ChangedNotes() {
    tree.removeListener(this);
}

void ChangedNotes::Clear() {
    any = false;
    all = false;
    notes.clear();
    movedAt = kNoIndex;
    behindMoved = kNoIndex;
}

void ChangedNotes::Moved(size_t index, size_t after) {
    movedAt = std::min(movedAt, index);
    behindMoved = std::min(behindMoved, after);
}

void ChangedNotes::valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier& property) {
    // Only a property of the note itself can be skipped; one of the same name on a part deeper
    // inside a note still counts.
    if (!unread.empty() && std::find(unread.begin(), unread.end(), property) != unread.end() &&
        changed.getParent() == tree)
        return;
    Changed(changed);
}

void ChangedNotes::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) {
    if (parent == tree && !ignoring && !all) {
        // A load appends its notes: the last child is found without a search.
        const int last = parent.getNumChildren() - 1;
        const int index = parent.getChild(last) == child ? last : FindChildInTimeOrder(parent, child);
        if (index >= 0) Moved(static_cast<size_t>(index), static_cast<size_t>(last - index));
    }
    Changed(child);
}

void ChangedNotes::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) {
    // The child is already gone from the count: taking index 2 out of 10 notes leaves 9, so 9 - 2
    // = 7 stood behind it.
    if (parent == tree && !ignoring && index >= 0)
        Moved(static_cast<size_t>(index), static_cast<size_t>(std::max(parent.getNumChildren() - index, 0)));
    Changed(parent == tree ? child : parent);
}

void ChangedNotes::valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) {
    if (ignoring) return;
    any = true;
    if (parent != tree || oldIndex < 0 || newIndex < 0) return;
    const int last = parent.getNumChildren() - 1;
    // Only the notes between the two places shift. A move from 2 to 5 among 10 notes keeps 2 at
    // the start and 9 - 5 = 4 at the end.
    Moved(static_cast<size_t>(std::min(oldIndex, newIndex)),
          static_cast<size_t>(std::max(last - std::max(oldIndex, newIndex), 0)));
}

ChangedNotes::SameEnds ChangedNotes::SameAtEnds() const {
    if (all) return {};
    const int count = tree.getNumChildren();
    // With nothing moved both values are kNoIndex, and the cap turns them into the whole count. A
    // change at index 3 of 10 then narrows them to 3 and 6.
    SameEnds same{std::min(movedAt, static_cast<size_t>(count)), std::min(behindMoved, static_cast<size_t>(count))};
    for (const juce::ValueTree& note : notes) {
        const int index = FindChildInTimeOrder(tree, note);
        if (index < 0) continue;
        same.start = std::min(same.start, static_cast<size_t>(index));
        same.end = std::min(same.end, static_cast<size_t>(count - 1 - index));
    }
    return same;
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
    // The 65th distinct note tips the record over to All, which bounds the linear searches here
    // and in Has.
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
