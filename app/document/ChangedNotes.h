#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <vector>

namespace cantelo {

// Which notes of a note track changed since the last Clear: notes whose properties (or
// whatever they hold) changed, and notes added or taken out. Past a limit of distinct
// notes (a note changed again counts once), or when the track's tree is pointed
// elsewhere, every note counts as changed. A note's own properties named as unread are
// not followed: setting one changes nothing its owner reads from the note.
class ChangedNotes : private juce::ValueTree::Listener {
public:
    // Follows the tree the owner's note track holds from now on.
    explicit ChangedNotes(juce::ValueTree& noteTrackTree, std::vector<juce::Identifier> unreadProperties = {});
    ~ChangedNotes() override;
    ChangedNotes(const ChangedNotes&) = delete;
    ChangedNotes& operator=(const ChangedNotes&) = delete;

    void Clear();
    // Anything at all changed, the order of the notes too.
    bool Any() const { return any; }
    bool Has(const juce::ValueTree& note) const;
    // Past the limit: every note counts as changed, and Notes holds none.
    bool Every() const { return all; }
    // The notes changed, each once, those taken out too.
    const std::vector<juce::ValueTree>& Notes() const { return notes; }
    const juce::ValueTree& Tree() const { return tree; }
    // How many of the track's first notes, and of its last, are each the note that stood
    // at the same index (or as far from the end) at the last Clear, unchanged since:
    // both ends from one search for each changed note.
    struct SameEnds {
        size_t start = 0;
        size_t end = 0;
    };
    SameEnds SameAtEnds() const;

    // The owner's own changes while one lives are not counted.
    class Ignored {
    public:
        explicit Ignored(ChangedNotes& changes) : notes(changes) { notes.ignoring = true; }
        ~Ignored() { notes.ignoring = false; }
        Ignored(const Ignored&) = delete;
        Ignored& operator=(const Ignored&) = delete;

    private:
        ChangedNotes& notes;
    };

private:
    static constexpr size_t kMostChangedNotes = 64;

    void Changed(const juce::ValueTree& changed);
    void All();
    // A note added, taken out or moved at `index` leaves the notes before it where they
    // stood, and the `after` notes behind it as far from the end.
    void Moved(size_t index, size_t after);
    void valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    // A part taken out of a note no longer leads back to it: the note is its old parent.
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeParentChanged(juce::ValueTree&) override { All(); }
    void valueTreeRedirected(juce::ValueTree&) override { All(); }

    juce::ValueTree& tree;
    const std::vector<juce::Identifier> unread;
    bool any = false;
    bool all = false;
    bool ignoring = false;
    std::vector<juce::ValueTree> notes;
    // Of the notes added, taken out or moved since the last Clear: the least index, and
    // the least count of notes behind one.
    size_t movedAt = kNoIndex;
    size_t behindMoved = kNoIndex;
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
};

}  // namespace cantelo
