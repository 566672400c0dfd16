#pragma once

#include <cstdint>

namespace nwsinger2 {

class FixedLengthStringList;

// A rule that changes the statistics of one label state before parameters are
// made from them. values holds the whole vector the rule was loaded for;
// loading refuses rules that reach past it.
class IParameterVectorModifier {
public:
    virtual ~IParameterVectorModifier() = default;
    // False is a failure of the caller's generation.
    virtual bool Modify(const FixedLengthStringList& contexts, uint64_t stateIndex, uint64_t subIndex,
                        double* values) const = 0;
};

}  // namespace nwsinger2
