#pragma once

#include <cstddef>

namespace nwsinger2 {
class LabelAnalyzer;
class LabelPatternPool;
}  // namespace nwsinger2

namespace nwsinger2::testing {

// The runtimes only hand the voice's label format and pattern pool on to the
// label compilers, and a compiler with no definitions never touches them; the
// runtime tests use empty definition blocks, so stand-ins are never read.
class UnusedVoiceParts {
public:
    const LabelAnalyzer& Format() const { return *reinterpret_cast<const LabelAnalyzer*>(storage_); }
    LabelPatternPool& Patterns() { return *reinterpret_cast<LabelPatternPool*>(storage_); }

private:
    alignas(std::max_align_t) unsigned char storage_[64] = {};
};

}  // namespace nwsinger2::testing
