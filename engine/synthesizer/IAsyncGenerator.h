#pragma once

namespace nwsinger2 {

// Returns with no worker task of this node queued or running.
class IAsyncGenerator {
public:
    virtual ~IAsyncGenerator() = default;
    virtual void StopGeneration() = 0;
};

}  // namespace nwsinger2
