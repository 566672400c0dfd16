#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {

// Values drawn by the user over a stream, one per frame from frame 0, that
// replace the generated values of one column. A null list means none.
template <typename T>
class IParameterOverwriter {
public:
    virtual ~IParameterOverwriter() = default;
    // Whether SetValues with these values would change what is delivered.
    virtual bool IsDifferent(uint64_t column, const std::vector<T>* values) = 0;
    virtual void SetValues(uint64_t column, const std::vector<T>* values) = 0;
    virtual void ClearValues() = 0;
};

}  // namespace nwsinger2
