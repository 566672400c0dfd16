#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <vector>

namespace cantelo {

// Which notes of a note track changed since the last Clear: notes whose properties (or
// whatever they hold) changed, and notes added or taken out. Past a limit of distinct
// notes (a note changed again counts once), or when the track's tree is pointed
// elsewhere, every note counts as changed.
class ChangedNotes : private juce::ValueTree::Listener {
public:
    // Follows the tree the owner's note track holds from now on.
    explicit ChangedNotes(juce::ValueTree& noteTrackTree);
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
    void valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier&) override { Changed(changed); }
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree& child) override { Changed(child); }
    // A part taken out of a note no longer leads back to it: the note is its old parent.
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int) override {
        Changed(parent == tree ? child : parent);
    }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override {
        if (!ignoring) any = true;
    }
    void valueTreeParentChanged(juce::ValueTree&) override { All(); }
    void valueTreeRedirected(juce::ValueTree&) override { All(); }

    juce::ValueTree& tree;
    bool any = false;
    bool all = false;
    bool ignoring = false;
    std::vector<juce::ValueTree> notes;
};

}  // namespace cantelo
