#pragma once

#include <cstdint>

#include "engine/voice/IDnnLabelCompiler.h"

namespace nwsinger2 {

// A window [begin, end) of another compiler's features, numbered from 0: the
// duration model of a voice without its own duration compiler sees only the
// state and phoneme features of the acoustic models' input.
class DnnPartialLabelCompiler : public IDnnLabelCompiler {
public:
    DnnPartialLabelCompiler(const IDnnLabelCompiler& full, uint64_t begin, uint64_t end)
        : full_(full), begin_(begin), end_(end) {}

    uint64_t GetSize() const override;
    StatusCode Compile(const FixedLengthStringList& contexts, const ITimingInfoGetter::TimingInfo& timing,
                       double* output, uint64_t from, uint64_t to) const override;
    StatusCode CompileContext(const FixedLengthStringList& contexts, double* output, uint64_t from,
                              uint64_t to) const override;
    StatusCode CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* output, uint64_t from,
                               uint64_t to) const override;

private:
    // Whether a call for [from, to) goes on to the full compiler, and with which range.
    enum class Range { Nothing, OutOfRange, Pass };
    Range MapRange(uint64_t from, uint64_t to, uint64_t& fullFrom, uint64_t& fullTo) const;

    template <typename Call>
    StatusCode Forward(uint64_t from, uint64_t to, Call call) const;

    const IDnnLabelCompiler& full_;
    uint64_t begin_;
    uint64_t end_;
};

}  // namespace nwsinger2
