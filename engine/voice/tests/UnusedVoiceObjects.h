#pragma once

#include "engine/labels/LabelAnalyzer.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2::testing {

// The runtimes only hand the voice's label format and pattern pool on to the
// label compilers, and a compiler with no definitions never touches them; the
// runtime tests use empty definition blocks, so an empty format and pool do.
class UnusedVoiceObjects {
public:
    UnusedVoiceObjects() = default;
    // The pool refers to the format beside it.
    UnusedVoiceObjects(const UnusedVoiceObjects&) = delete;
    UnusedVoiceObjects& operator=(const UnusedVoiceObjects&) = delete;

    const LabelAnalyzer& Format() const { return format_; }
    LabelPatternPool& Patterns() { return patterns_; }

private:
    LabelAnalyzer format_;
    LabelPatternPool patterns_{format_};
};

}  // namespace nwsinger2::testing
