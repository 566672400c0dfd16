#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace cantelo {

// Whether every note of a note track ends no earlier than the note before it: where it
// does, the notes that end at or before a clock are all those before the first that
// ends after it, found by halving. A loaded song may have notes that overlap, so this
// is never assumed: it is worked out whole when first asked and kept as the track
// changes, note by note (an added or removed note, a note's Clock or Duration), and
// worked out whole again after a change it does not follow that way (a note moved in
// the order, the tree pointed elsewhere, or more notes changed between two asks than a
// search for each is worth). Next to a note whose Clock or Duration no int holds (a tree
// put in directly may hold one) the ends are never said to rise.
class NoteEndOrder : private juce::ValueTree::Listener {
public:
    // Follows the tree the owner's note track holds from now on.
    explicit NoteEndOrder(juce::ValueTree& noteTrackTree);
    ~NoteEndOrder() override;
    NoteEndOrder(const NoteEndOrder&) = delete;
    NoteEndOrder& operator=(const NoteEndOrder&) = delete;

    bool EndsRise();

private:
    static constexpr size_t kMostFollowed = 32;

    // None where the note's Clock or Duration is a number no int holds.
    std::optional<int64_t> EndAt(int index) const;
    static bool Falls(const std::optional<int64_t>& first, const std::optional<int64_t>& second);
    // Pair k is note k and note k + 1.
    void CheckPair(int pair);
    void Forget() { known = false; }
    // False once a change is past the number followed between two asks.
    bool Follows();

    void valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { Forget(); }
    void valueTreeParentChanged(juce::ValueTree&) override { Forget(); }
    void valueTreeRedirected(juce::ValueTree&) override { Forget(); }

    juce::ValueTree& tree;
    bool known = false;
    size_t followed = 0;
    // Of each pair, whether its second note ends before its first.
    std::vector<uint8_t> falls;
    size_t fallCount = 0;
};

}  // namespace cantelo
