#include "engine/voice/DnnLabelCompiler.h"

namespace nwsinger2 {

DnnLabelCompiler::DnnLabelCompiler(const LabelAnalyzer& format, LabelPatternPool& patterns)
    : format_(format), patterns_(patterns) {
    (void)format_;
    (void)patterns_;
}

// Feature definitions are not understood yet: only an empty block (a model
// without label input) is accepted, any other is refused rather than misread.
StatusCode DnnLabelCompiler::Load(IInputStream& stream) {
    uint64_t length = 0;
    stream >> length;
    return length == 0 ? StatusCode::Success : StatusCode::IoError;
}

uint64_t DnnLabelCompiler::GetSize() const {
    return 0;
}

StatusCode DnnLabelCompiler::Compile(const FixedLengthStringList&, const ITimingInfoGetter::TimingInfo&, double*,
                                     uint64_t, uint64_t) const {
    return StatusCode::Success;
}

StatusCode DnnLabelCompiler::CompileContext(const FixedLengthStringList&, double*, uint64_t, uint64_t) const {
    return StatusCode::Success;
}

StatusCode DnnLabelCompiler::CompilePosition(const ITimingInfoGetter::TimingInfo&, double*, uint64_t, uint64_t) const {
    return StatusCode::Success;
}

}  // namespace nwsinger2
