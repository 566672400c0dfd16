#pragma once

#include <cstdint>

#include "engine/core/FixedLengthStringList.h"

namespace nwsinger2 {

// The key under which a model is asked for one state's distribution: the
// contexts of the phoneme's label entry and the state index.
class PdfInfo {
public:
    virtual ~PdfInfo() = default;

    void Clear() {
        contexts.Clear();
        stateIndex = 0;
    }

    FixedLengthStringList contexts;
    uint64_t stateIndex = 0;
};

}  // namespace nwsinger2
