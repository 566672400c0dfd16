/*
 * Turns a list of end frames into seconds and, when the previous list is still held at the same
 * seconds per frame, hands out just the stretch that changed. The two lists are matched from the
 * front and then from the back, and what remains between is converted into out and spliced into
 * the held frames. The held list must equal the caller's list in seconds after each read, since
 * the next comparison starts from it.
 */
#include "engine/synthesizer/LastReadDurations.h"

#include <algorithm>
#include <cstring>

#include "engine/core/SameEntryRuns.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kCompareBlock = 64;

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

}  // namespace

void LastReadDurations::Read(const uint64_t* frames, uint64_t count, double secondsPerFrame, DurationListChange& change,
                             std::vector<double>& out) {
    // The flag is saved and then cleared, so if an allocation throws halfway, the next read takes
    // the full path rather than comparing with a half-updated list.
    const bool held = held_ && SameBits(secondsPerFrame, secondsPerFrame_);
    held_ = false;
    change = {};
    if (!held) {
        out.resize(count);
        for (uint64_t i = 0; i < count; ++i) out[i] = static_cast<double>(frames[i]) * secondsPerFrame;
        frames_.assign(frames, frames + count);
        secondsPerFrame_ = secondsPerFrame;
        held_ = true;
        return;
    }
    // Equal frames give equal seconds; unequal ones may too (past 2^53), so the
    // runs of equal frames at either end go on while the seconds are the same.
    const auto seconds = [secondsPerFrame](uint64_t frame) { return static_cast<double>(frame) * secondsPerFrame; };
    const uint64_t before = frames_.size();
    const uint64_t shorter = std::min(before, count);
    uint64_t first = SameEntryRuns::AtStart<kCompareBlock>(frames_.data(), frames, shorter);
    while (first < shorter && SameBits(seconds(frames_[first]), seconds(frames[first]))) ++first;
    // The back run may use only what the front run left, so no entry is counted twice. Held {5, 5}
    // against new {5, 5, 5} gives first 2, room 0, last 0: one value inserted at index 2.
    const uint64_t room = shorter - first;
    uint64_t last = SameEntryRuns::AtEnd<kCompareBlock>(frames_.data() + before, frames + count, room);
    while (last < room && SameBits(seconds(frames_[before - 1 - last]), seconds(frames[count - 1 - last]))) ++last;

    change.known = true;
    change.first = first;
    change.before = before - first - last;
    change.after = count - first - last;
    out.resize(change.after);
    for (uint64_t i = 0; i < change.after; ++i) out[i] = seconds(frames[first + i]);

    // Only the difference in length moves the tail. From {10, 20, 30} to {10, 15, 20, 30}, first
    // is 1 and last is 2, so one slot opens at index 1 and takes 15.
    const auto at = frames_.begin() + static_cast<std::ptrdiff_t>(first);
    if (change.after > change.before)
        frames_.insert(at + static_cast<std::ptrdiff_t>(change.before), change.after - change.before, 0);
    else
        frames_.erase(at + static_cast<std::ptrdiff_t>(change.after), at + static_cast<std::ptrdiff_t>(change.before));
    std::copy_n(frames + first, change.after, frames_.begin() + static_cast<std::ptrdiff_t>(first));
    held_ = true;
}

}  // namespace nwsinger2
