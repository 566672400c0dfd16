/*
 * Offsets every position by the place the wrapped stream had at construction, while reads go
 * straight through, so both share one read position.
 */
#include "engine/synthesizer/InputRandomAccessStreamShifter.h"

#include <limits>
#include <stdexcept>

namespace nwsinger2 {

namespace {
constexpr const char* kOutOfRange = "InputRandomAccessStreamShifter::Seek() Out of range.";
}

InputRandomAccessStreamShifter::InputRandomAccessStreamShifter(IInputRandomAccessStream& stream)
    : stream_(stream), origin_(static_cast<uint64_t>(stream.Seek(0, FROM_CURRENT))) {}

uint64_t InputRandomAccessStreamShifter::Read(void* buffer, uint64_t count) {
    return stream_.Read(buffer, count);
}

int64_t InputRandomAccessStreamShifter::Seek(int32_t offset, int32_t origin) {
    int64_t reached = 0;
    if (origin == FROM_BEGIN) {
        // The underlying stream takes 32-bit offsets: a target it cannot be
        // given is refused rather than wrapped.
        const int64_t target = static_cast<int64_t>(origin_) + offset;
        // With the origin at 100, offset 20 seeks the underlying stream to 120 and returns 20.
        if (offset < 0 || target > std::numeric_limits<int32_t>::max()) throw std::range_error(kOutOfRange);
        reached = stream_.Seek(static_cast<int32_t>(target), FROM_BEGIN);
    } else {
        reached = stream_.Seek(offset, origin);
    }
    // Where a relative or end seek lands is known only once the stream reports it: with origin
    // 100, landing on 130 returns 30 and landing on 90 throws.
    if (reached < static_cast<int64_t>(origin_)) throw std::range_error(kOutOfRange);
    return reached - static_cast<int64_t>(origin_);
}

uint64_t InputRandomAccessStreamShifter::GetPosition() {
    return stream_.GetPosition() - origin_;
}

}  // namespace nwsinger2
