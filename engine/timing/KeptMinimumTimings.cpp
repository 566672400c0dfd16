#include "engine/timing/KeptMinimumTimings.h"

#include <algorithm>

#include "engine/core/SameEntryRuns.h"
#include "engine/timing/ITimingDecider.h"

namespace nwsinger2 {

bool KeptMinimumTimings::CanTakeFrom(const MinimumTimingRules& rules, const std::vector<uint64_t>& endFrames) const {
    const uint64_t n = rules.statesPerPhoneme;
    return kept_ && n > 0 && rules.statesPerPhoneme == rules_.statesPerPhoneme &&
           rules.allowSkippingState == rules_.allowSkippingState && rules.roomlessPhonemes == rules_.roomlessPhonemes &&
           rules.firstIsShortSilence == rules_.firstIsShortSilence &&
           rules.lastIsShortSilence == rules_.lastIsShortSilence && endFrames.size() == rules.phonemes * n &&
           given_.size() == rules_.phonemes * n;
}

void KeptMinimumTimings::EnforceWhole(const MinimumTimingRules& rules, std::vector<uint64_t>& endFrames) {
    kept_ = false;
    given_.assign(endFrames.begin(), endFrames.end());
    EnforceMinimumTimings(rules, endFrames);
    raises_.clear();
    for (uint64_t e = 0; e < endFrames.size(); ++e) {
        if (endFrames[e] != given_[e]) raises_.push_back({e, endFrames[e]});
    }
    rules_ = rules;
    kept_ = true;
}

uint64_t KeptMinimumTimings::LastResult(uint64_t e) const {
    const auto raise = std::lower_bound(raises_.begin(), raises_.end(), e,
                                        [](const Raise& r, uint64_t entry) { return r.entry < entry; });
    return raise != raises_.end() && raise->entry == e ? raise->frame : given_[e];
}

// The list is the last one with the entries [same, tailStart) changed for
// those [same, lastTailStart) of the last list; the entries after the change
// stand where they stood counted from the list's end.
void KeptMinimumTimings::Enforce(const MinimumTimingRules& rules, std::vector<uint64_t>& endFrames) {
    if (!CanTakeFrom(rules, endFrames)) {
        EnforceWhole(rules, endFrames);
        return;
    }
    kept_ = false;
    const uint64_t n = rules.statesPerPhoneme;
    const uint64_t size = endFrames.size();
    const uint64_t lastSize = given_.size();
    const uint64_t both = std::min(size, lastSize);
    const uint64_t same = SameEntryRuns::AtStart<kComparedBlock>(endFrames.data(), given_.data(), both);
    const uint64_t sameAtEnd =
        SameEntryRuns::AtEnd<kComparedBlock>(endFrames.data() + size, given_.data() + lastSize, both - same);
    const uint64_t tailStart = size - sameAtEnd;
    const uint64_t lastTailStart = lastSize - sameAtEnd;

    // The state is whole at the start of the song and after a known end frame
    // that ends a phoneme: the lowest frame is that end frame. The last
    // phoneme of a song follows its own rule, so when the size changed the
    // shorter list's last phoneme is enforced anew.
    uint64_t phoneme = same / n;
    if (size != lastSize && phoneme > 0 && phoneme * n == both) --phoneme;
    while (phoneme > 0 && given_[phoneme * n - 1] == ITimingDecider::kNotDecided) --phoneme;
    const uint64_t resumeEntry = phoneme * n;
    const uint64_t lowest = phoneme == 0 ? 0 : LastResult(resumeEntry - 1);

    changed_.assign(endFrames.begin() + static_cast<std::ptrdiff_t>(same),
                    endFrames.begin() + static_cast<std::ptrdiff_t>(tailStart));
    // Past the change, a known end frame that comes out as last time leaves
    // the rest as last time, provided each phoneme after it follows the same
    // rule as its counterpart did: the same one when the song kept its size,
    // otherwise both past the song's first phonemes.
    const uint64_t firstMiddlePhoneme = std::max<uint64_t>(rules.roomlessPhonemes, 1);
    const MinimumTimingsStop stop = [&](uint64_t k) {
        if (k < tailStart) return false;
        const uint64_t lastK = k - tailStart + lastTailStart;
        if (size != lastSize && std::min(k, lastK) / n < firstMiddlePhoneme) return false;
        return endFrames[k] == LastResult(lastK);
    };
    const uint64_t end = EnforceMinimumTimingsFrom(rules, phoneme, lowest, endFrames, stop);
    // The stop accepts nothing before the unchanged tail.
    const uint64_t lastEnd = end - tailStart + lastTailStart;

    const auto byEntry = [](const Raise& r, uint64_t entry) { return r.entry < entry; };
    const auto prefixEnd = std::lower_bound(raises_.begin(), raises_.end(), resumeEntry, byEntry);
    const auto restBegin = std::lower_bound(raises_.begin(), raises_.end(), lastEnd, byEntry);
    nextRaises_.clear();
    for (auto r = raises_.begin(); r != prefixEnd; ++r) {
        endFrames[r->entry] = r->frame;
        nextRaises_.push_back(*r);
    }
    for (uint64_t e = resumeEntry; e < end; ++e) {
        const uint64_t given =
            e < same ? given_[e] : (e < tailStart ? changed_[e - same] : given_[e - tailStart + lastTailStart]);
        if (endFrames[e] != given) nextRaises_.push_back({e, endFrames[e]});
    }
    for (auto r = restBegin; r != raises_.end(); ++r) {
        const uint64_t entry = r->entry - lastTailStart + tailStart;
        endFrames[entry] = r->frame;
        nextRaises_.push_back({entry, r->frame});
    }
    raises_.swap(nextRaises_);

    if (size == lastSize) {
        std::copy(changed_.begin(), changed_.end(), given_.begin() + static_cast<std::ptrdiff_t>(same));
    } else {
        given_.erase(given_.begin() + static_cast<std::ptrdiff_t>(same),
                     given_.begin() + static_cast<std::ptrdiff_t>(lastTailStart));
        given_.insert(given_.begin() + static_cast<std::ptrdiff_t>(same), changed_.begin(), changed_.end());
    }
    rules_ = rules;
    kept_ = true;
}

}  // namespace nwsinger2
