#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <new>

#include "engine/core/TaskManager.h"
#include "engine/synthesizer/ClassFunctionTaskWithoutArgument.h"

namespace nwsinger2 {

// A few cells that hold one owner's worker tasks, so that queuing a task while
// playback runs does not allocate. The manager disposes of a task after its
// body ended, which may be after the owner is gone: the pool lives until the
// owner has let go of it and every task made in it has been disposed of.
class TaskCellPool {
public:
    static TaskCellPool* Create() { return new TaskCellPool(); }
    TaskCellPool(const TaskCellPool&) = delete;
    TaskCellPool& operator=(const TaskCellPool&) = delete;

    void ReleaseByOwner() { Unref(); }

    // A task in a free cell, or on the heap when every cell is taken.
    template <typename T>
    TaskManager::ITask* Make(T* owner, void (T::*body)()) {
        static_assert(sizeof(PooledTask<T>) <= kCellBytes, "A pooled task does not fit its cell.");
        for (Cell& cell : cells_) {
            bool expected = false;
            if (!cell.used.compare_exchange_strong(expected, true, std::memory_order_acquire)) continue;
            refs_.fetch_add(1, std::memory_order_relaxed);
            try {
                return new (cell.bytes) PooledTask<T>(owner, body, *this, cell);
            } catch (...) {
                Free(cell);
                throw;
            }
        }
        return new TaskManager::ClassFunctionTaskWithoutArgument<T>(owner, body);
    }

private:
    static constexpr size_t kCells = 4;
    static constexpr size_t kCellBytes = 64;

    struct Cell {
        alignas(std::max_align_t) unsigned char bytes[kCellBytes];
        std::atomic<bool> used{false};
    };

    template <typename T>
    class PooledTask : public TaskManager::ClassFunctionTaskWithoutArgument<T> {
    public:
        PooledTask(T* owner, void (T::*body)(), TaskCellPool& pool, Cell& cell)
            : TaskManager::ClassFunctionTaskWithoutArgument<T>(owner, body), pool_(pool), cell_(cell) {}

        void Dispose() override {
            TaskCellPool& pool = pool_;
            Cell& cell = cell_;
            this->~PooledTask();
            pool.Free(cell);
        }

    private:
        TaskCellPool& pool_;
        Cell& cell_;
    };

    TaskCellPool() = default;
    ~TaskCellPool() = default;

    void Free(Cell& cell) {
        cell.used.store(false, std::memory_order_release);
        Unref();
    }
    void Unref() {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    std::array<Cell, kCells> cells_;
    std::atomic<long> refs_{1};
};

}  // namespace nwsinger2
