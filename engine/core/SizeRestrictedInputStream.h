#pragma once

#include <cstdint>

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// At most a given number of bytes of another stream. Neither reads ahead nor
// skips what is left when it goes.
class SizeRestrictedInputStream : public IInputStream {
public:
    SizeRestrictedInputStream(IInputStream& source, uint64_t size) : source_(source), size_(size) {}

    uint64_t Read(void* buffer, uint64_t count) override;

    uint64_t GetConsumed() const { return consumed_; }
    uint64_t GetSize() const { return size_; }

private:
    IInputStream& source_;
    uint64_t size_;
    uint64_t consumed_ = 0;
};

}  // namespace nwsinger2
