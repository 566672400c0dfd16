#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/AsyncParameterCache.h"
#include "engine/synthesizer/ParameterCacheBase.h"
#include "engine/synthesizer/ParameterVectorPool.h"

namespace nwsinger2 {

// Keeps computed frames in pooled vectors, one slot per frame from the slot
// base on, and may give back what lies far behind or ahead of the last
// request (by the margins; unlimited as built). The base follows the kept
// range, so that the slots too stay as many as the frames kept.
template <typename T>
class ExclusivePartialParameterCache : public AsyncParameterCache<T> {
public:
    // The view over the scratch vectors a run is read into.
    using Parameters = typename ParameterCacheBase<T>::Parameters;
    static constexpr uint64_t Unlimited = std::numeric_limits<uint64_t>::max();

    ExclusivePartialParameterCache(IRandomAccessParameter<T>* upper, uint64_t dimension, TaskManager* taskManager)
        : AsyncParameterCache<T>(upper, dimension, taskManager, "ExclusivePartialParameterCache"), pool_(dimension) {}
    ~ExclusivePartialParameterCache() override { this->StopGeneration(); }

    void SetKeepMargins(uint64_t behind, uint64_t ahead) {
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        keepBehind_ = behind;
        keepAhead_ = ahead;
    }

    // Slots held now (filled or not), for tests and measurements.
    uint64_t CountSlots() {
        std::lock_guard<std::mutex> data(this->dataMutex_);
        return slots_.size();
    }

    void ReleaseCache() override {
        this->StopGeneration();
        this->task_.ClearError();
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        std::lock_guard<std::mutex> data(this->dataMutex_);
        // Every frame and scratch vector goes with the pool at once.
        slots_.clear();
        slots_.shrink_to_fit();
        slotBase_ = 0;
        keptBegin_ = 0;
        keptEnd_ = 0;
        scratch_.clear();
        scratch_.shrink_to_fit();
        pool_.Clear();
    }

    uint64_t CacheRange(uint64_t start, uint64_t count) override {
        {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            if (CountFilledLocked(start, count) == count) return count;
        }
        return Fill(start, count, nullptr);
    }

    uint64_t Get(uint64_t start, uint64_t count, IParameters<T>& out, bool generate) override {
        if (count == 0) return 0;
        this->task_.RethrowError();
        uint64_t available = 0;
        {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            available = CountFilledLocked(start, count);
            if (available == count || !generate) CopyLocked(start, available, out);
        }
        if (available == count) return count;
        if (generate) return Fill(start, count, &out);
        this->ScheduleTask(start + available, start + count);
        return available;
    }

private:
    uint64_t CountFilledLocked(uint64_t start, uint64_t count) const {
        uint64_t filled = 0;
        while (filled < count && HoldsLocked(start + filled)) ++filled;
        return filled;
    }

    void CopyLocked(uint64_t start, uint64_t count, IParameters<T>& out) {
        for (uint64_t i = 0; i < count; ++i) {
            std::memcpy(out.GetVector(i), SlotLocked(start + i), sizeof(T) * this->dimension_);
        }
    }

    // Computes the missing frames of [start, start + count), copies what is
    // there into out (when given) and returns how many frames from start are
    // there.
    uint64_t Fill(uint64_t start, uint64_t count, IParameters<T>* out) {
        const uint64_t end = start + count;
        {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            MakeSlotsLocked(start, end);
        }
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        const uint64_t available = this->CacheMissingRuns(
            start, end, [this](uint64_t frame) { return HoldsLocked(frame); },
            [this](uint64_t runStart, uint64_t runLength) { return CacheParameters(runStart, runLength); });
        std::lock_guard<std::mutex> data(this->dataMutex_);
        if (out != nullptr) CopyLocked(start, available, *out);
        KeepOnlyAround(start, available);
        return available;
    }

    uint64_t CacheParameters(uint64_t start, uint64_t count) {
        SeekInputTo(this->upper_, start,
                    "ExclusivePartialParameterCache::CacheParameters() Failed to seek upper layer.");
        scratch_.clear();
        for (uint64_t i = 0; i < count; ++i) scratch_.push_back(pool_.Acquire());
        uint64_t read = 0;
        try {
            Parameters view(scratch_, this->dimension_, 0);
            read = this->upper_->Read(count, view);
        } catch (...) {
            for (T* vector : scratch_) pool_.Release(vector);
            scratch_.clear();
            throw;
        }
        std::lock_guard<std::mutex> data(this->dataMutex_);
        // Another request may have moved the base on since the room was made.
        if (read > 0) MakeSlotsLocked(start, start + read);
        for (uint64_t i = 0; i < count; ++i) {
            if (i < read) {
                SlotLocked(start + i) = scratch_[i];
            } else {
                pool_.Release(scratch_[i]);
            }
        }
        scratch_.clear();
        return read;
    }

    // Gives back the filled slots of the old kept range that fall outside the
    // margins around the frames just requested.
    void KeepOnlyAround(uint64_t start, uint64_t available) {
        const uint64_t keepBegin = start > keepBehind_ ? start - keepBehind_ : 0;
        const uint64_t requestEnd = start + available;
        const uint64_t keepEnd = keepAhead_ > Unlimited - requestEnd ? Unlimited : requestEnd + keepAhead_;
        const uint64_t oldEnd = std::min<uint64_t>(keptEnd_, slotBase_ + slots_.size());
        ReleaseSlotsLocked(keptBegin_, std::min(keepBegin, oldEnd));
        ReleaseSlotsLocked(std::max(keepEnd, keptBegin_), oldEnd);
        keptBegin_ = keepBegin;
        keptEnd_ = keepEnd;
        // Slots of frames given back go once they are many.
        if (keepBegin > slotBase_ + kSlotSlack) {
            const uint64_t gone = std::min<uint64_t>(keepBegin - slotBase_, slots_.size());
            for (uint64_t i = 0; i < gone; ++i) {
                if (slots_[i] != nullptr) pool_.Release(slots_[i]);
            }
            slots_.erase(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(gone));
            slotBase_ += gone;
        }
    }

    bool HoldsLocked(uint64_t frame) const {
        return frame >= slotBase_ && frame - slotBase_ < slots_.size() && slots_[frame - slotBase_] != nullptr;
    }
    T*& SlotLocked(uint64_t frame) { return slots_[frame - slotBase_]; }

    // Makes room for the slots of [begin, end), moving the base back when
    // begin lies before it.
    void MakeSlotsLocked(uint64_t begin, uint64_t end) {
        if (slots_.empty()) slotBase_ = begin;
        if (begin < slotBase_) {
            slots_.insert(slots_.begin(), slotBase_ - begin, nullptr);
            slotBase_ = begin;
        }
        if (end - slotBase_ > slots_.size()) {
            slots_.resize(std::max<uint64_t>(end - slotBase_, 2 * slots_.size()), nullptr);
        }
    }

    void ReleaseSlotsLocked(uint64_t begin, uint64_t end) {
        const uint64_t from = std::max(begin, slotBase_);
        const uint64_t to = std::min<uint64_t>(end, slotBase_ + slots_.size());
        for (uint64_t frame = from; frame < to; ++frame) {
            T*& slot = SlotLocked(frame);
            if (slot == nullptr) continue;
            pool_.Release(slot);
            slot = nullptr;
        }
    }

    static constexpr uint64_t kSlotSlack = 1024;

    ParameterVectorPool<T> pool_;
    std::vector<T*> slots_;
    uint64_t slotBase_ = 0;
    std::vector<T*> scratch_;
    uint64_t keepBehind_ = Unlimited;
    uint64_t keepAhead_ = Unlimited;
    uint64_t keptBegin_ = 0;
    uint64_t keptEnd_ = 0;
};

}  // namespace nwsinger2
