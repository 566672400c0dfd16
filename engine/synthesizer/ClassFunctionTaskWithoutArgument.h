#pragma once

#include <cstdint>
#include <stdexcept>

#include "engine/core/TaskManager.h"

namespace nwsinger2 {

// The worker task of a cache or prefetcher: calls one member function of one
// object.
template <typename T>
class TaskManager::ClassFunctionTaskWithoutArgument : public TaskManager::ITask {
public:
    using Function = void (T::*)();

    ClassFunctionTaskWithoutArgument(T* object, Function function) : object_(object), function_(function) {
        if (function_ == nullptr) throw std::invalid_argument("TaskManager::AddTask() Function pointer is nullptr.");
    }

    void SetId(uint64_t id) override { id_ = id; }
    uint64_t GetId() override { return id_; }
    void Run() override { (object_->*function_)(); }

private:
    T* object_;
    Function function_;
    uint64_t id_ = 0;
};

}  // namespace nwsinger2
