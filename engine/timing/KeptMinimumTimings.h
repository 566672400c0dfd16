#pragma once

#include <cstdint>
#include <vector>

#include "engine/timing/MinimumTimings.h"

namespace nwsinger2 {

// EnforceMinimumTimings for a song's known end frames decided again and again
// after small edits: the list is compared with the last one from both ends,
// and only the changed part is enforced anew, from the phoneme boundary
// before it where the state is whole (a known end frame ending a phoneme) to
// the first known end frame after it that comes out as it did last time; the
// rest takes the raises it had then.
class KeptMinimumTimings {
public:
    // As EnforceMinimumTimings(rules, endFrames).
    void Enforce(const MinimumTimingRules& rules, std::vector<uint64_t>& endFrames);
    // The next Enforce works on the whole list.
    void Forget() { kept_ = false; }

private:
    // Entries compared by one memcmp.
    static constexpr uint64_t kComparedBlock = 64;

    struct Raise {
        uint64_t entry;
        uint64_t frame;
    };

    void EnforceWhole(const MinimumTimingRules& rules, std::vector<uint64_t>& endFrames);
    bool CanTakeFrom(const MinimumTimingRules& rules, const std::vector<uint64_t>& endFrames) const;
    // The last enforcement's result at entry e of its list.
    uint64_t LastResult(uint64_t e) const;

    bool kept_ = false;
    MinimumTimingRules rules_;
    // The last list as it was given, and where its enforcement changed it
    // (in entry order).
    std::vector<uint64_t> given_;
    std::vector<Raise> raises_;
    std::vector<Raise> nextRaises_;
    std::vector<uint64_t> changed_;
};

}  // namespace nwsinger2
