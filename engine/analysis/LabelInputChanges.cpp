/*
 * Hands out state ids and gathers, as sorted spans, the notes that differ between one state and
 * the next. StartFromCurrent opens a state, Add lists notes, and only Confirm makes the list
 * count; a reader then asks IsKnownSince before it relies on GetSpans.
 */
#include "engine/analysis/LabelInputChanges.h"

#include <algorithm>
#include <atomic>

namespace nwsinger2 {

namespace {

std::atomic<uint64_t> lastState{0};

// Counting from 1 leaves 0 free to mean no state.
uint64_t NewState() {
    return lastState.fetch_add(1, std::memory_order_relaxed) + 1;
}

const std::vector<LabelInputChanges::Span> kNoSpans;

}  // namespace

void LabelInputChanges::StartAfresh() {
    state_ = NewState();
    since_ = 0;
    known_ = false;
    spans_.clear();
}

void LabelInputChanges::StartFromCurrent() {
    since_ = state_;
    state_ = NewState();
    known_ = false;
    spans_.clear();
}

void LabelInputChanges::Confirm() {
    known_ = tracking_;
}

void LabelInputChanges::Add(size_t first, size_t last) {
    if (first >= last) return;
    // Kept sorted and merged as they come: an edit lists a handful.
    auto at = std::lower_bound(spans_.begin(), spans_.end(), first,
                               [](const Span& span, size_t value) { return span.last < value; });
    // The span found is the first to end at or after first, so touching spans merge too: [2, 4)
    // and an added [4, 6) become [2, 6).
    if (at != spans_.end() && at->first <= last) {
        at->first = std::min(at->first, first);
        at->last = std::max(at->last, last);
        auto next = at + 1;
        while (next != spans_.end() && next->first <= at->last) {
            at->last = std::max(at->last, next->last);
            next = spans_.erase(next);
        }
        return;
    }
    spans_.insert(at, Span{first, last});
}

void LabelInputChanges::StopTracking() {
    tracking_ = false;
    known_ = false;
    spans_.clear();
}

bool LabelInputChanges::IsKnownSince(uint64_t state) const {
    // Reaches back one step at most: an id older than since_ is unknown.
    if (!tracking_ || state == 0) return false;
    return state == state_ || (known_ && state == since_);
}

const std::vector<LabelInputChanges::Span>& LabelInputChanges::GetSpans(uint64_t since) const {
    return since == state_ ? kNoSpans : spans_;
}

}  // namespace nwsinger2
