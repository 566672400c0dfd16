#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nwsinger2 {

// Which label notes of an analysed score may hand a label other inputs
// (LabelInputs) than they handed it in the score's state before. Every state
// of every score has an id of its own, so that a label kept from one state
// reads again, in the next, only the notes listed here and takes the others'
// inputs as they were. After a whole layout, and for a score that others
// than its analyser may change, every note may differ.
class LabelInputChanges {
public:
    // Label notes [first, last).
    struct Span {
        size_t first;
        size_t last;
    };

    LabelInputChanges() { StartAfresh(); }

    // A new state of which nothing is known.
    void StartAfresh();
    // A new state, which Confirm then tells differs from the current one in
    // the notes added in between and in nothing else; until then nothing is
    // known of it.
    void StartFromCurrent();
    void Add(size_t first, size_t last);
    void Confirm();
    // From now on the score may change without a new state: no state is
    // known again.
    void StopTracking();

    // The current state; 0 for none that can be relied on.
    uint64_t GetState() const { return tracking_ ? state_ : 0; }
    // Whether the notes of GetSpans are all that may differ from state.
    // A state compared with itself differs in nothing.
    bool IsKnownSince(uint64_t state) const;
    // In score order, apart and not touching; empty for a state compared
    // with itself.
    const std::vector<Span>& GetSpans(uint64_t since) const;

private:
    uint64_t state_ = 0;
    uint64_t since_ = 0;
    bool known_ = false;
    bool tracking_ = true;
    std::vector<Span> spans_;
};

}  // namespace nwsinger2
