#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"

namespace cantelo {

// The clock and length of every note of a track, read again after a change only for the
// notes that changed: a listener on the track's tree tells which. Notes added, taken out
// or moved in the order, a change to the track itself, or another tree read them all.
class FollowedNoteSpans : private juce::ValueTree::Listener {
public:
    FollowedNoteSpans() = default;
    ~FollowedNoteSpans() override { followed.removeListener(this); }
    FollowedNoteSpans(const FollowedNoteSpans&) = delete;
    FollowedNoteSpans& operator=(const FollowedNoteSpans&) = delete;

    const std::vector<std::pair<int, int>>& Read(const NoteTrack& track) {
        if (track.tree != followed) {
            followed.removeListener(this);
            followed = track.tree;
            followed.addListener(this);
            whole = true;
        }
        if (!whole && spans.size() != static_cast<size_t>(track.GetNumEvents())) whole = true;
        if (!whole) {
            for (const juce::ValueTree& note : changed) {
                const int index = followed.indexOf(note);
                if (index < 0) {
                    whole = true;
                    break;
                }
                spans[static_cast<size_t>(index)] = SpanOf(note);
            }
        }
        if (whole) {
            spans.clear();
            spans.reserve(static_cast<size_t>(track.GetNumEvents()));
            for (int n = 0; n < track.GetNumEvents(); ++n) spans.push_back(SpanOf(track.tree.getChild(n)));
        }
        whole = false;
        changed.clear();
        return spans;
    }

private:
    static std::pair<int, int> SpanOf(const juce::ValueTree& note) {
        return {static_cast<int>(note[ScoreIds::Clock]), static_cast<int>(note[ScoreIds::Duration])};
    }

    // The note a changed tree lies in, or an invalid tree for the track itself.
    juce::ValueTree NoteOf(juce::ValueTree tree) const {
        while (tree.isValid() && tree.getParent() != followed) tree = tree.getParent();
        return tree;
    }
    void Changed(juce::ValueTree& tree) {
        if (whole) return;
        const juce::ValueTree note = NoteOf(tree);
        if (!note.isValid()) {
            whole = true;
            return;
        }
        if (std::find(changed.begin(), changed.end(), note) == changed.end()) changed.push_back(note);
    }
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier&) override { Changed(tree); }
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree&) override { Structure(parent); }
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int) override { Structure(parent); }
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) override { Structure(parent); }
    void valueTreeParentChanged(juce::ValueTree&) override { whole = true; }
    void valueTreeRedirected(juce::ValueTree&) override { whole = true; }
    // Notes in and out of the track move every index after them; inside a note, it changed.
    void Structure(juce::ValueTree& parent) {
        if (parent == followed)
            whole = true;
        else
            Changed(parent);
    }

    juce::ValueTree followed;
    bool whole = true;
    std::vector<juce::ValueTree> changed;
    std::vector<std::pair<int, int>> spans;
};

}  // namespace cantelo
