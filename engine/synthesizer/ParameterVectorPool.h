#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ReserveForOneMore.h"
#include "engine/core/Deleter.h"
#include "engine/synthesizer/Matrix.h"

namespace nwsinger2 {

// Frame storage for caches: vectors come from blocks of 128 rows and stay
// valid until Clear. Not locked; the owning cache locks around it.
template <typename T>
class ParameterVectorPool {
public:
    static constexpr uint64_t RowsPerBlock = 128;

    explicit ParameterVectorPool(uint64_t dimension) : dimension_(dimension) {}
    ParameterVectorPool(const ParameterVectorPool&) = delete;
    ParameterVectorPool& operator=(const ParameterVectorPool&) = delete;
    ~ParameterVectorPool() { Clear(); }

    // A fresh block hands out its last row first.
    T* Acquire() {
        if (freeList_.empty()) {
            ReserveForOneMore(blocks_);
            freeList_.reserve(RowsPerBlock);
            Matrix<T>* block = new Matrix<T>(RowsPerBlock, dimension_);
            blocks_.push_back(block);
            for (uint64_t row = 0; row < RowsPerBlock; ++row) freeList_.push_back(block->GetRow(row));
        }
        T* vector = freeList_.back();
        freeList_.pop_back();
        return vector;
    }

    void Release(T* vector) { freeList_.push_back(vector); }

    // Every vector handed out before becomes invalid.
    void Clear() {
        for (Matrix<T>* block : blocks_) deleter_.Delete(block);
        blocks_.clear();
        freeList_.clear();
    }

    uint64_t GetDimension() const { return dimension_; }
    uint64_t GetBlockCount() const { return blocks_.size(); }

private:
    uint64_t dimension_;
    std::vector<Matrix<T>*> blocks_;
    std::vector<T*> freeList_;
    Deleter<Matrix<T>> deleter_;
};

}  // namespace nwsinger2
