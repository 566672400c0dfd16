#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IParameters.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ParameterVectorPool.h"
#include "engine/synthesizer/SeekTogether.h"

namespace nwsinger2 {

// The upper node of a window cache and the pool its frames come from. Slot
// lists hold one frame pointer per frame from a base frame; an empty slot is
// null.
template <typename T>
class ParameterCacheBase {
public:
    // A block over a list of frame pointers: frame i is entry offset + i.
    class Parameters : public IParameters<T> {
    public:
        Parameters(std::vector<T*>& list, uint64_t dimension, uint64_t offset)
            : list_(list), dimension_(dimension), offset_(offset) {}
        const T* GetVector(uint64_t index) const override { return list_[offset_ + index]; }
        T* GetVector(uint64_t index) override { return list_[offset_ + index]; }
        uint64_t GetDimension() const override { return dimension_; }

    private:
        std::vector<T*>& list_;
        uint64_t dimension_;
        uint64_t offset_;
    };

    ParameterCacheBase(IRandomAccessParameter<T>* upper, uint64_t dimension) : upper_(upper), pool_(dimension) {}
    virtual ~ParameterCacheBase() = default;

    // Reads [start, end) from the upper node into the (empty) slots of that
    // range; slots past a short read are emptied again. On an error every
    // slot of the range is emptied, so no frame is half there.
    uint64_t CacheTargetRange(std::vector<T*>& slots, uint64_t base, uint64_t start, uint64_t end) {
        if (start >= end) return 0;
        SeekInputTo(upper_, start, "ParameterCache::CacheTargetRange() Failed to seek.");
        for (uint64_t frame = start; frame < end; ++frame) {
            if (slots[frame - base] == nullptr) slots[frame - base] = pool_.Acquire();
        }
        uint64_t read = 0;
        try {
            Parameters view(slots, pool_.GetDimension(), start - base);
            read = upper_->Read(end - start, view);
        } catch (...) {
            ReleaseRange(slots, base, start, end);
            throw;
        }
        ReleaseRange(slots, base, start + read, end);
        return read;
    }

    void ReleaseRange(std::vector<T*>& slots, uint64_t base, uint64_t begin, uint64_t end) {
        for (uint64_t frame = begin; frame < end; ++frame) {
            T*& slot = slots[frame - base];
            if (slot == nullptr) continue;
            pool_.Release(slot);
            slot = nullptr;
        }
    }

    // Empties the slots of [begin, end), the only ones not empty, and then the
    // pool: every frame handed out goes at once, none given back on its own.
    void DropAll(std::vector<T*>& slots, uint64_t base, uint64_t begin, uint64_t end) {
        if (begin < end) {
            const auto from = slots.begin() + static_cast<std::ptrdiff_t>(begin - base);
            std::fill(from, from + static_cast<std::ptrdiff_t>(end - begin), nullptr);
        }
        pool_.Clear();
    }

    IRandomAccessParameter<T>* GetUpper() { return upper_; }
    ParameterVectorPool<T>& GetPool() { return pool_; }
    uint64_t GetDimension() const { return pool_.GetDimension(); }

private:
    IRandomAccessParameter<T>* upper_;
    ParameterVectorPool<T> pool_;
};

}  // namespace nwsinger2
