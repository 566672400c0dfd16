/*
 * Presents a slice of another label compiler as a compiler of its own. The three compile calls go
 * through Forward, which has MapRange shift and clip the requested range and then calls the
 * matching method of the full compiler, or answers by itself when there is nothing to pass on.
 */
#include "engine/voice/DnnPartialLabelCompiler.h"

#include <algorithm>

namespace nwsinger2 {

uint64_t DnnPartialLabelCompiler::GetSize() const {
    if (begin_ >= end_) return 0;
    const uint64_t size = full_.GetSize();
    // The window may reach past the full compiler's features: for [10, 30) and a full size of 20
    // the size is 10, and for a full size of 5 it is 0.
    return size < begin_ ? 0 : std::min(end_, size) - begin_;
}

DnnPartialLabelCompiler::Range DnnPartialLabelCompiler::MapRange(uint64_t from, uint64_t to, uint64_t& fullFrom,
                                                                 uint64_t& fullTo) const {
    // An empty window or an empty request counts as success and leaves the output untouched.
    if (begin_ >= end_ || from >= to) return Range::Nothing;
    if (from >= end_ - begin_) return Range::OutOfRange;
    fullFrom = begin_ + from;
    // For the window [10, 30), a request for [5, 100) becomes [15, 30). The length is clipped
    // before the offset is added, so a very large to cannot overflow.
    fullTo = fullFrom + std::min(to - from, end_ - begin_ - from);
    return Range::Pass;
}

// call receives the range in the full compiler's numbering, and its status is returned unchanged.
template <typename Call>
StatusCode DnnPartialLabelCompiler::Forward(uint64_t from, uint64_t to, Call call) const {
    uint64_t fullFrom = 0;
    uint64_t fullTo = 0;
    switch (MapRange(from, to, fullFrom, fullTo)) {
        case Range::Nothing: return StatusCode::Success;
        case Range::OutOfRange: return StatusCode::OutOfRangeError;
        case Range::Pass: break;
    }
    return call(fullFrom, fullTo);
}

StatusCode DnnPartialLabelCompiler::Compile(const FixedLengthStringList& contexts,
                                            const ITimingInfoGetter::TimingInfo& timing, double* output, uint64_t from,
                                            uint64_t to) const {
    return Forward(from, to,
                   [&](uint64_t begin, uint64_t end) { return full_.Compile(contexts, timing, output, begin, end); });
}

StatusCode DnnPartialLabelCompiler::CompileContext(const FixedLengthStringList& contexts, double* output, uint64_t from,
                                                   uint64_t to) const {
    return Forward(from, to,
                   [&](uint64_t begin, uint64_t end) { return full_.CompileContext(contexts, output, begin, end); });
}

StatusCode DnnPartialLabelCompiler::CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* output,
                                                    uint64_t from, uint64_t to) const {
    return Forward(from, to,
                   [&](uint64_t begin, uint64_t end) { return full_.CompilePosition(timing, output, begin, end); });
}

}  // namespace nwsinger2
