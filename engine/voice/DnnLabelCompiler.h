#pragma once

#include "engine/core/StreamInterfaces.h"
#include "engine/voice/IDnnLabelCompiler.h"

namespace nwsinger2 {

class LabelAnalyzer;
class LabelPatternPool;

// The label compiler a voice stores for each of its models, read from the
// model's block of feature definitions.
class DnnLabelCompiler : public IDnnLabelCompiler {
public:
    DnnLabelCompiler(const LabelAnalyzer& format, LabelPatternPool& patterns);

    // Reads one definitions block: code 0 on success, 2 for a block it cannot use.
    StatusCode Load(IInputStream& stream);

    uint64_t GetSize() const override;
    StatusCode Compile(const FixedLengthStringList& contexts, const ITimingInfoGetter::TimingInfo& timing,
                       double* output, uint64_t begin, uint64_t end) const override;
    StatusCode CompileContext(const FixedLengthStringList& contexts, double* output, uint64_t begin,
                              uint64_t end) const override;
    StatusCode CompilePosition(const ITimingInfoGetter::TimingInfo& timing, double* output, uint64_t begin,
                               uint64_t end) const override;

private:
    const LabelAnalyzer& format_;
    LabelPatternPool& patterns_;
};

}  // namespace nwsinger2
