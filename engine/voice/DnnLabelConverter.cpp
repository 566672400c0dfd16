#include "engine/voice/DnnLabelConverter.h"

#include <limits>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/voice/IDnnLabelCompiler.h"

namespace nwsinger2 {

const ILabel* DnnLabelConverter::GetLabel() {
    const ILabel* label = source_->GetLabel();
    if (label == nullptr) throw SynthesizerException("DnnLabelConverter::GetLabel() Label is nullptr.");
    return label;
}

uint64_t DnnLabelConverter::Read(uint64_t count, IParameters<double>& out) {
    const ILabel* label = GetLabel();
    if (count == 0) return 0;
    const uint64_t start = source_->GetPosition();
    const uint64_t read = source_->Read(count, out);
    for (uint64_t i = 0; i < read; ++i) {
        const uint64_t frame = start + i;
        const ITimingInfoGetter::TimingInfo record = timing_->GetTimingInfo(frame);
        bool compiled = record.IsFilled();
        if (compiled) {
            if (record.phonemeIndex >= label->GetSize()) {
                throw SynthesizerException("DnnLabelConverter::Read() Timing names a phoneme beyond the label.");
            }
            const FixedLengthStringList& contexts = label->GetContexts(record.phonemeIndex);
            double* row = out.GetVector(i);
            if (ranges_.empty()) {
                compiled = compiler_->Compile(contexts, record, row, 0, std::numeric_limits<uint64_t>::max()) ==
                           StatusCode::Success;
            }
            for (const auto& [begin, end] : ranges_) {
                if (!compiled) break;
                compiled = compiler_->Compile(contexts, record, row + begin, begin, end) == StatusCode::Success;
            }
        }
        if (!compiled) {
            source_->Seek(static_cast<int32_t>(frame), FROM_BEGIN);
            return i;
        }
    }
    return read;
}

}  // namespace nwsinger2
