#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IParameterCache.h"
#include "engine/synthesizer/ParameterAccessor.h"
#include "engine/synthesizer/ParameterCacheBase.h"

namespace nwsinger2 {

// Stands in for a mutex where one thread owns the cache.
struct NoLock {
    void lock() {}
    void unlock() {}
};

// A cache of one window [begin, end) of frames, kept in a slot list from a
// base frame. A new window keeps the frames it shares with the old one and
// reads only the rest. The exclusive form may be filled by a worker while the
// reader copies from it: the upper node is read only under the generation
// mutex, and the window, base and slot list change only under the range mutex
// (taken inside the generation mutex, never while the upper node is called).
template <typename T, bool Exclusive>
class WindowParameterCache : public IRangedParameterCache<T> {
    using Mutex = std::conditional_t<Exclusive, std::mutex, NoLock>;
    using Lock = std::lock_guard<Mutex>;

public:
    WindowParameterCache(IRandomAccessParameter<T>* upper, uint64_t dimension) : base_(upper, dimension) {}

    uint64_t GetDimension() override { return base_.GetDimension(); }
    uint64_t GetBegin() override {
        Lock lock(rangeMutex_);
        return begin_;
    }
    uint64_t GetEnd() override {
        Lock lock(rangeMutex_);
        return end_;
    }
    // The window read at one moment.
    std::pair<uint64_t, uint64_t> GetRange() {
        Lock lock(rangeMutex_);
        return {begin_, end_};
    }

    void ReleaseCache() override {
        Lock generation(generationMutex_);
        uint64_t begin = 0;
        uint64_t end = 0;
        uint64_t base = 0;
        {
            Lock range(rangeMutex_);
            std::swap(begin, begin_);
            std::swap(end, end_);
            std::swap(base, slotBase_);
        }
        base_.DropAll(slots_, base, begin, end);
    }

    // Makes room in the slot list for [start, end); the cached window must lie
    // inside it.
    void AdjustParameterList(uint64_t start, uint64_t end) {
        if (start >= end) return;
        Lock range(rangeMutex_);
        if (begin_ == end_) {
            slotBase_ = start;
            slots_.resize(end - start);
            return;
        }
        if (begin_ < start || end < end_)
            throw std::logic_error(std::string(Name()) + "::AdjustParameterList() Cache exists in range.");
        // Rebasing moves each cached entry from index f - base to f - start,
        // walking so that no entry is overwritten before it has moved.
        if (start < slotBase_) {
            slots_.resize(std::max(end - start, end_ - slotBase_));
            for (uint64_t frame = end_; frame-- > begin_;) MoveSlot(frame, start);
            slotBase_ = start;
        } else if (slotBase_ + kMaxBaseLag < start) {
            slots_.resize(std::max(end - start, end_ - slotBase_));
            for (uint64_t frame = begin_; frame < end_; ++frame) MoveSlot(frame, start);
            slotBase_ = start;
        } else if (!Exclusive || slots_.size() < end - slotBase_) {
            slots_.resize(end - slotBase_);
        }
    }

    uint64_t CacheRange(uint64_t start, uint64_t count) override {
        if (count == 0) return 0;
        const uint64_t end = start + count;
        if (Exclusive) {
            Lock range(rangeMutex_);
            if (begin_ < end_ && begin_ <= start && end <= end_) return count;
        }
        Lock generation(generationMutex_);
        const auto [cachedBegin, cachedEnd] = TrimTo(start, end);
        AdjustParameterList(start, end);
        if (cachedBegin < cachedEnd && start < cachedBegin) {
            const uint64_t read = base_.CacheTargetRange(slots_, slotBase_, start, cachedBegin);
            if (read < cachedBegin - start) {
                SetRange(start, start + read);
                base_.ReleaseRange(slots_, slotBase_, cachedBegin, cachedEnd);
                return read;
            }
        }
        const uint64_t tailStart = cachedBegin < cachedEnd ? cachedEnd : start;
        if (tailStart < end) {
            uint64_t read = 0;
            try {
                read = base_.CacheTargetRange(slots_, slotBase_, tailStart, end);
            } catch (...) {
                // The frames just read before the window stay outside it, where
                // a release would not find them.
                if (start < cachedBegin) base_.ReleaseRange(slots_, slotBase_, start, cachedBegin);
                throw;
            }
            if (read < end - tailStart) {
                SetRange(start, tailStart + read);
                return tailStart + read - start;
            }
        }
        SetRange(start, end);
        return count;
    }

    // Holds exactly [start, end) afterwards, read anew from the upper node in
    // one read that starts at start; frames past a short read are not held.
    // Returns how many frames from start it holds.
    uint64_t Refill(uint64_t start, uint64_t end) {
        Lock generation(generationMutex_);
        TrimTo(start, start);
        if (start >= end) return 0;
        AdjustParameterList(start, end);
        const uint64_t read = base_.CacheTargetRange(slots_, slotBase_, start, end);
        SetRange(start, start + read);
        return read;
    }

    uint64_t Get(uint64_t start, uint64_t count, IParameters<T>& out, bool generate) override {
        if (count == 0) return 0;
        const uint64_t end = start + count;
        uint64_t cachedBegin = 0;
        uint64_t cachedEnd = 0;
        uint64_t copied = 0;
        {
            Lock range(rangeMutex_);
            cachedBegin = begin_;
            cachedEnd = end_;
            const uint64_t from = std::max(start, cachedBegin);
            const uint64_t to = std::min(end, cachedEnd);
            for (uint64_t frame = from; frame < to; ++frame) {
                std::memcpy(out.GetVector(frame - start), slots_[frame - slotBase_], sizeof(T) * GetDimension());
            }
            copied = from < to ? to - from : 0;
        }
        if (!generate) return (start < cachedBegin || start >= cachedEnd) ? 0 : copied;
        // Nothing to read: a worker filling the cache ahead is not waited for.
        if (copied == count) return count;

        // What is not cached is read straight from the upper node and not kept.
        Lock generation(generationMutex_);
        const uint64_t headEnd = std::min(end, cachedBegin);
        if (start < headEnd) {
            SeekUpper(start);
            const uint64_t read = base_.GetUpper()->Read(headEnd - start, out);
            if (read < headEnd - start) return read;
        }
        const uint64_t tailStart = std::max(cachedEnd, start);
        if (tailStart < end) {
            SeekUpper(tailStart);
            ParameterAccessor<T> tail(out, tailStart - start, 0, out.GetDimension());
            const uint64_t read = base_.GetUpper()->Read(end - tailStart, tail);
            if (read < end - tailStart) return tailStart - start + read;
        }
        return count;
    }

protected:
    static constexpr const char* Name() { return Exclusive ? "ExclusiveParameterCache" : "ParameterCache"; }

    const T* SlotOf(uint64_t frame) const {
        if (frame < slotBase_ || frame - slotBase_ >= slots_.size()) return nullptr;
        return slots_[frame - slotBase_];
    }

private:
    // Rebasing waits until the base lags this far behind the window.
    static constexpr uint64_t kMaxBaseLag = 256;

    void MoveSlot(uint64_t frame, uint64_t newBase) {
        T*& from = slots_[frame - slotBase_];
        slots_[frame - newBase] = from;
        if (frame - slotBase_ != frame - newBase) from = nullptr;
    }

    // Keeps only the cached frames inside [start, end) and returns that part.
    std::pair<uint64_t, uint64_t> TrimTo(uint64_t start, uint64_t end) {
        uint64_t oldBegin = 0;
        uint64_t oldEnd = 0;
        uint64_t keptBegin = 0;
        uint64_t keptEnd = 0;
        {
            Lock range(rangeMutex_);
            oldBegin = begin_;
            oldEnd = end_;
            if (oldBegin < oldEnd && oldBegin < end && start < oldEnd) {
                keptBegin = std::max(oldBegin, start);
                keptEnd = std::min(oldEnd, end);
            }
            begin_ = keptBegin;
            end_ = keptEnd;
        }
        if (keptBegin < keptEnd) {
            base_.ReleaseRange(slots_, slotBase_, oldBegin, keptBegin);
            base_.ReleaseRange(slots_, slotBase_, keptEnd, oldEnd);
        } else {
            base_.ReleaseRange(slots_, slotBase_, oldBegin, oldEnd);
        }
        return {keptBegin, keptEnd};
    }

    void SetRange(uint64_t begin, uint64_t end) {
        Lock range(rangeMutex_);
        begin_ = begin;
        end_ = end;
    }

    void SeekUpper(uint64_t frame) {
        SeekInputTo(base_.GetUpper(), frame, std::string(Name()) + "::Get() Failed to seek.");
    }

    ParameterCacheBase<T> base_;
    uint64_t begin_ = 0;
    uint64_t end_ = 0;
    uint64_t slotBase_ = 0;
    std::vector<T*> slots_;
    Mutex generationMutex_;
    Mutex rangeMutex_;
};

// The window cache that nodes embed for their own use: one thread, no locks.
template <typename T>
class ParameterCache : public WindowParameterCache<T, false> {
public:
    using WindowParameterCache<T, false>::WindowParameterCache;
    const T* GetCachedParameterVector(uint64_t frame) override { return this->SlotOf(frame); }
};

// The window cache inside a prefetcher, shared by the reader and a worker.
template <typename T>
class ExclusiveParameterCache : public WindowParameterCache<T, true> {
public:
    using WindowParameterCache<T, true>::WindowParameterCache;
    const T* GetCachedParameterVector(uint64_t) override {
        throw SynthesizerException(
            "ExclusiveParameterCache::GetCachedParameterVector() This function is not thread safe. Dont call!");
    }
};

}  // namespace nwsinger2
