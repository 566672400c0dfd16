#include "app/document/NoteEndOrder.h"

#include <algorithm>
#include <climits>

#include "app/common/ScoreIds.h"
#include "app/document/ChildSearch.h"

namespace cantelo {

NoteEndOrder::NoteEndOrder(juce::ValueTree& noteTrackTree) : tree(noteTrackTree) {
    tree.addListener(this);
}

NoteEndOrder::~NoteEndOrder() {
    tree.removeListener(this);
}

namespace {

// JUCE's conversion of a double that no int holds is undefined, and the track's readers
// clamp such a value or not, so no end of theirs is sure to follow from it.
bool HoldsAnInt(const juce::var& value) {
    if (!value.isDouble()) return true;
    const double number = value;
    return number > static_cast<double>(INT_MIN) - 1.0 && number < static_cast<double>(INT_MAX) + 1.0;
}

}  // namespace

std::optional<int64_t> NoteEndOrder::EndAt(int index) const {
    const juce::ValueTree note = tree.getChild(index);
    const juce::var& clock = note[ScoreIds::Clock];
    const juce::var& duration = note[ScoreIds::Duration];
    if (!HoldsAnInt(clock) || !HoldsAnInt(duration)) return std::nullopt;
    return static_cast<int64_t>(static_cast<int>(clock)) + static_cast<int>(duration);
}

// A note whose end is not sure makes the pairs it is in fall, so that no reader relies
// on the order around it.
bool NoteEndOrder::Falls(const std::optional<int64_t>& first, const std::optional<int64_t>& second) {
    return !first || !second || *second < *first;
}

void NoteEndOrder::CheckPair(int pair) {
    if (pair < 0 || static_cast<size_t>(pair) >= falls.size()) return;
    const uint8_t now = Falls(EndAt(pair), EndAt(pair + 1)) ? 1 : 0;
    uint8_t& held = falls[static_cast<size_t>(pair)];
    fallCount = fallCount - held + now;
    held = now;
}

bool NoteEndOrder::EndsRise() {
    followed = 0;
    if (!known) {
        const int count = tree.getNumChildren();
        falls.assign(static_cast<size_t>(std::max(count - 1, 0)), 0);
        fallCount = 0;
        std::optional<int64_t> before = count > 0 ? EndAt(0) : std::nullopt;
        for (int n = 1; n < count; ++n) {
            const std::optional<int64_t> end = EndAt(n);
            if (Falls(before, end)) {
                falls[static_cast<size_t>(n - 1)] = 1;
                ++fallCount;
            }
            before = end;
        }
        known = true;
    }
    return fallCount == 0;
}

bool NoteEndOrder::Follows() {
    if (!known) return false;
    if (++followed > kMostFollowed) {
        Forget();
        return false;
    }
    return true;
}

void NoteEndOrder::valueTreePropertyChanged(juce::ValueTree& changed, const juce::Identifier& property) {
    if (property != ScoreIds::Clock && property != ScoreIds::Duration) return;
    if (!known || changed.getParent() != tree || !Follows()) return;
    const int index = FindChildInTimeOrder(tree, changed);
    if (index < 0) return Forget();
    CheckPair(index - 1);
    CheckPair(index);
}

// A note added at index takes the place of the pair its neighbours made: that pair's
// slot becomes the one before the note, a new slot the one after it.
void NoteEndOrder::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) {
    if (parent != tree || !Follows()) return;
    const int last = tree.getNumChildren() - 1;
    const int index = tree.getChild(last) == child ? last : FindChildInTimeOrder(tree, child);
    if (index < 0 || static_cast<size_t>(last) != falls.size() + (last > 0 ? 1 : 0)) return Forget();
    if (last > 0) falls.insert(falls.begin() + std::min(static_cast<size_t>(index), falls.size()), 0);
    CheckPair(index - 1);
    CheckPair(index);
}

// The pair after a removed note goes; the pair before it now ends at the note that followed.
void NoteEndOrder::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree&, int index) {
    if (parent != tree || !Follows()) return;
    const int count = tree.getNumChildren();
    if (index < 0 || static_cast<size_t>(count) != falls.size()) return Forget();
    if (!falls.empty()) {
        const size_t gone = std::min(static_cast<size_t>(index), falls.size() - 1);
        fallCount -= falls[gone];
        falls.erase(falls.begin() + static_cast<std::ptrdiff_t>(gone));
    }
    CheckPair(index - 1);
}

}  // namespace cantelo
