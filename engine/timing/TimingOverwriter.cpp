/*
 * Merges two sources of end frames for a span of states, with the user's entries taking precedence
 * over the inner decider's. Both use kNotDecided for a gap, so a state that neither source fixes
 * stays open for the caller to decide.
 */
#include "engine/timing/TimingOverwriter.h"

#include <algorithm>
#include <stdexcept>

namespace nwsinger2 {

bool TimingOverwriter::Open() {
    overwrites_.clear();
    return innerDecider_ == nullptr || innerDecider_->Open();
}

void TimingOverwriter::Close() {
    overwrites_.clear();
    if (innerDecider_ != nullptr) innerDecider_->Close();
}

bool TimingOverwriter::GivesEveryEndFrame(uint64_t first, uint64_t count) const {
    // Testing first before subtracting keeps the unsigned difference from wrapping. With 12
    // entries, first 10 and count 5, only 2 remain, so the span is not fully given. An empty span
    // also counts as not given.
    if (count == 0 || first > overwrites_.size() || count > overwrites_.size() - first) return false;
    const uint64_t* given = overwrites_.data() + first;
    return std::find(given, given + count, kNotDecided) == given + count;
}

// Where the user gave every end frame asked for, whatever the inner decider
// decides is laid over whole, so it is not asked.
bool TimingOverwriter::DecideTiming(uint64_t first, uint64_t count, std::vector<uint64_t>& endFrames) {
    if (GivesEveryEndFrame(first, count)) {
        const uint64_t* given = overwrites_.data() + first;
        endFrames.assign(given, given + count);
        return true;
    }
    if (innerDecider_ != nullptr) {
        if (!innerDecider_->DecideTiming(first, count, endFrames)) return false;
        if (endFrames.size() > count) {
            throw std::logic_error("TimingOverwriter::DecideTiming() Size of state elapsed timing list is too large.");
        }
        // A shorter answer is padded, so the result has exactly count entries and the overlay
        // below can index it.
        endFrames.resize(count, kNotDecided);
    } else {
        endFrames.assign(count, kNotDecided);
    }
    // The user's list may end before the span does. With 12 entries, first 10 and count 5, two
    // entries are overlaid and the last three keep the inner decision.
    if (first >= overwrites_.size()) return true;
    const uint64_t overlaid = std::min<uint64_t>(count, overwrites_.size() - first);
    const uint64_t* given = overwrites_.data() + first;
    for (uint64_t i = 0; i < overlaid; ++i) endFrames[i] = given[i] != kNotDecided ? given[i] : endFrames[i];
    return true;
}

}  // namespace nwsinger2
