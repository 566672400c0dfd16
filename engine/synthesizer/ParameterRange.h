#pragma once

#include <cstdint>

namespace nwsinger2 {

// The frames [begin, end) of a pending worker task.
class ParameterRange {
public:
    ParameterRange() = default;
    ParameterRange(uint64_t begin, uint64_t end) : begin_(begin), end_(end) {}
    virtual ~ParameterRange() = default;

    uint64_t GetBegin() const { return begin_; }
    uint64_t GetEnd() const { return end_; }
    void Set(uint64_t begin, uint64_t end) {
        begin_ = begin;
        end_ = end;
    }

private:
    uint64_t begin_ = 0;
    uint64_t end_ = 0;
};

}  // namespace nwsinger2
