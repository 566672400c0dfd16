#pragma once

#include <cstdint>

namespace nwsinger2 {

// A place for time measurements that many synthesizer nodes carry; nothing in
// the engine starts or reads it yet.
class StopWatch {
public:
    virtual ~StopWatch() = default;

    int64_t start = 0;
    int64_t elapsed = 0;
    uint8_t running = 0;
};

}  // namespace nwsinger2
