#pragma once

#include <cstdint>

#include "engine/synthesizer/IParameters.h"

namespace nwsinger2 {

// A cache that copies out one run of each frame's values, [begin, begin +
// length), to the start of out's vectors, as Get copies whole frames.
template <typename T>
class IColumnCache {
public:
    virtual ~IColumnCache() = default;
    virtual uint64_t GetColumns(uint64_t start, uint64_t count, uint64_t begin, uint64_t length, IParameters<T>& out,
                                bool generate) = 0;
};

// A node that reads one run of each frame's values, as Read reads whole
// frames (moving on as far), where ReadsColumns says it can.
template <typename T>
class IColumnReader {
public:
    virtual ~IColumnReader() = default;
    virtual bool ReadsColumns() const = 0;
    virtual uint64_t ReadColumns(uint64_t count, uint64_t begin, uint64_t length, IParameters<T>& out) = 0;
};

}  // namespace nwsinger2
