#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/ChildSearch.h"
#include "app/document/NoteTrack.h"

namespace cantelo {

// The clock and length of every note of a track, read again after a change only for the
// notes that changed: a listener on the track's tree tells which, and notes put in or
// taken out are put in or taken out of the list where they stood. Notes moved in the
// order, a change to the track itself, or another tree read them all.
class FollowedNoteSpans : private juce::ValueTree::Listener {
public:
    // How the spans of one read differ from those of the read before: spans
    // [first, first + before) then stand as [first, first + after) now, and all others
    // are alike.
    struct Change {
        size_t first = 0;
        size_t before = 0;
        size_t after = 0;
    };

    FollowedNoteSpans() = default;
    ~FollowedNoteSpans() override { followed.removeListener(this); }
    FollowedNoteSpans(const FollowedNoteSpans&) = delete;
    FollowedNoteSpans& operator=(const FollowedNoteSpans&) = delete;

    const std::vector<std::pair<int, int>>& Read(const NoteTrack& track) {
        CloseGap();
        if (track.tree != followed) {
            followed.removeListener(this);
            followed = track.tree;
            followed.addListener(this);
            whole = true;
        }
        if (!whole && spans.size() != static_cast<size_t>(track.GetNumEvents())) whole = true;
        if (!whole) {
            for (const juce::ValueTree& note : changed) {
                const int index = IndexOfNote(note);
                // A note changed and then taken out is counted where it went.
                if (index < 0) continue;
                spans[static_cast<size_t>(index)] = SpanOf(note);
                Touch(static_cast<size_t>(index), spans.size());
            }
            const size_t shared = std::min(countRead, spans.size());
            sameAtStart = std::min(sameAtStart, shared);
            sameAtEnd = std::min(sameAtEnd, shared - sameAtStart);
            change = {sameAtStart, countRead - sameAtStart - sameAtEnd, spans.size() - sameAtStart - sameAtEnd};
        } else {
            std::vector<std::pair<int, int>> before;
            before.swap(spans);
            spans.reserve(static_cast<size_t>(track.GetNumEvents()));
            for (int n = 0; n < track.GetNumEvents(); ++n) spans.push_back(SpanOf(track.tree.getChild(n)));
            // Spans already put in or taken out no longer tell what was read last.
            change = spliced ? Change{0, countRead, spans.size()} : Compare(before, spans);
        }
        whole = false;
        spliced = false;
        changed.clear();
        countRead = spans.size();
        sameAtStart = countRead;
        sameAtEnd = countRead;
        return spans;
    }

    // What the last read changed.
    const Change& LastChange() const { return change; }

private:
    static std::pair<int, int> SpanOf(const juce::ValueTree& note) {
        return {static_cast<int>(note[ScoreIds::Clock]), static_cast<int>(note[ScoreIds::Duration])};
    }

    static Change Compare(const std::vector<std::pair<int, int>>& before, const std::vector<std::pair<int, int>>& now) {
        const size_t shared = std::min(before.size(), now.size());
        size_t start = 0;
        while (start < shared && before[start] == now[start]) ++start;
        size_t end = 0;
        while (end < shared - start && before[before.size() - 1 - end] == now[now.size() - 1 - end]) ++end;
        return {start, before.size() - start - end, now.size() - start - end};
    }

    // A note's index, searched for outward from where its start puts it among the spans
    // read last (in time order in a track in order); any order finds it.
    int IndexOfNote(const juce::ValueTree& note) const {
        if (note.getParent() != followed) return -1;
        const int count = followed.getNumChildren();
        const int clock = note[ScoreIds::Clock];
        const auto guess = std::lower_bound(spans.begin(), spans.end(), clock,
                                            [](const std::pair<int, int>& span, int c) { return span.first < c; });
        return FindChildOutwardFrom(followed, note, std::min(static_cast<int>(guess - spans.begin()), count));
    }

    // The note at index of a list of count notes is no longer known alike.
    void Touch(size_t index, size_t count) {
        sameAtStart = std::min(sameAtStart, index);
        sameAtEnd = std::min(sameAtEnd, count - 1 - index);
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
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override {
        if (parent != followed) return Changed(parent);
        if (whole) return;
        const int index = FindChildInTimeOrder(followed, child);
        if (index < 0 || static_cast<size_t>(index) > Count()) {
            whole = true;
            return;
        }
        InsertSpan(static_cast<size_t>(index), SpanOf(child));
        spliced = true;
        sameAtStart = std::min(sameAtStart, static_cast<size_t>(index));
        sameAtEnd = std::min(sameAtEnd, Count() - 1 - static_cast<size_t>(index));
    }
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int index) override {
        if (parent != followed) return Changed(parent);
        if (whole) return;
        if (index < 0 || static_cast<size_t>(index) >= Count()) {
            whole = true;
            return;
        }
        Touch(static_cast<size_t>(index), Count());
        EraseSpan(static_cast<size_t>(index));
        spliced = true;
    }
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int, int) override {
        if (parent == followed)
            whole = true;
        else
            Changed(parent);
    }
    void valueTreeParentChanged(juce::ValueTree&) override { whole = true; }
    void valueTreeRedirected(juce::ValueTree&) override { whole = true; }

    juce::ValueTree followed;
    bool whole = true;
    // Whether spans were put in or taken out since the last read.
    bool spliced = false;
    std::vector<juce::ValueTree> changed;
    // Between reads the spans have a gap of unused places at gapAt, so that notes put in or
    // taken out one after another about one place move the spans only as far as each lies
    // from the one before; each read closes it.
    size_t Count() const { return spans.size() - gapLength; }
    void MoveGapTo(size_t at) {
        const auto begin = spans.begin();
        const auto length = static_cast<std::ptrdiff_t>(gapLength);
        const auto to = static_cast<std::ptrdiff_t>(at);
        const auto from = static_cast<std::ptrdiff_t>(gapAt);
        if (to < from)
            std::move_backward(begin + to, begin + from, begin + from + length);
        else if (to > from)
            std::move(begin + from + length, begin + to + length, begin + from);
        gapAt = at;
    }
    void InsertSpan(size_t at, std::pair<int, int> span) {
        if (gapLength == 0) {
            spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(at), kGapGrowth, std::pair<int, int>{});
            gapAt = at;
            gapLength = kGapGrowth;
        } else {
            MoveGapTo(at);
        }
        spans[gapAt++] = span;
        --gapLength;
    }
    void EraseSpan(size_t at) {
        if (gapLength == 0) gapAt = at;
        MoveGapTo(at);
        ++gapLength;
    }
    void CloseGap() {
        const auto at = spans.begin() + static_cast<std::ptrdiff_t>(gapAt);
        spans.erase(at, at + static_cast<std::ptrdiff_t>(gapLength));
        gapAt = 0;
        gapLength = 0;
    }

    static constexpr size_t kGapGrowth = 32;
    std::vector<std::pair<int, int>> spans;
    size_t gapAt = 0;
    size_t gapLength = 0;
    // Since the last read of countRead notes: how many at the start and at the end are
    // known to stand as they stood.
    size_t countRead = 0;
    size_t sameAtStart = 0;
    size_t sameAtEnd = 0;
    Change change;
};

}  // namespace cantelo
