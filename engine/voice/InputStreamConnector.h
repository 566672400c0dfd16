#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/StreamInterfaces.h"

namespace nwsinger2 {

// Several streams read one after the other as one. A read never spans two
// sources, so a source is left exactly where its last byte was taken.
class InputStreamConnector : public IInputStream {
public:
    // The sources are not owned and must outlive the connector.
    explicit InputStreamConnector(std::vector<IInputStream*> sources) : sources_(std::move(sources)) {}

    // The first non-zero count of the current source or, while it gives
    // nothing, of the ones after it; 0 once every source is exhausted.
    uint64_t Read(void* buffer, uint64_t count) override;

private:
    std::vector<IInputStream*> sources_;
    size_t current_ = 0;
};

}  // namespace nwsinger2
