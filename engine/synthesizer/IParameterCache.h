#pragma once

#include <cstdint>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IParameters.h"

namespace nwsinger2 {

// Frames computed once by an upper node and kept for later readers.
template <typename T>
class IParameterCache : public IParameterCacheReleaser {
public:
    // Makes [start, start + count) cached; returns how many frames from start
    // are cached afterwards (fewer when the upper node ends).
    virtual uint64_t CacheRange(uint64_t start, uint64_t count) = 0;
    // Copies frames from start into out. With generate, frames that are
    // missing are computed now; without, only what is cached from start is
    // given.
    virtual uint64_t Get(uint64_t start, uint64_t count, IParameters<T>& out, bool generate) = 0;
    virtual const T* GetCachedParameterVector(uint64_t frame) = 0;
    virtual uint64_t GetDimension() = 0;
};

// A cache that holds one window [GetBegin(), GetEnd()) of frames.
template <typename T>
class IRangedParameterCache : public IParameterCache<T> {
public:
    virtual uint64_t GetBegin() = 0;
    virtual uint64_t GetEnd() = 0;
};

}  // namespace nwsinger2
