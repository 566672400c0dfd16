#pragma once

namespace nwsinger2 {

// Drops cached frames; later reads deliver the same frames, computed again.
class IParameterCacheReleaser {
public:
    virtual ~IParameterCacheReleaser() = default;
    virtual void ReleaseCache() = 0;
};

}  // namespace nwsinger2
