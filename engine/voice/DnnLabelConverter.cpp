/*
 * Fills the label features into frames read from a source, row by row, using the timing record of
 * each frame to find its phoneme and that phoneme's contexts in the label. Read drives both
 * helpers: Compile does the full work for a row, CompileFromRow reuses an earlier row of the same
 * phoneme. A frame without filled timing, or one whose compile fails, cuts the read short.
 */
#include "engine/voice/DnnLabelConverter.h"

#include <algorithm>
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

// Frames of one phoneme share its context features: the first frame of each
// phoneme in a read compiles them, the frames after it copy them and compile
// only their positions.
uint64_t DnnLabelConverter::Read(uint64_t count, IParameters<double>& out) {
    // Fetched before the count check, so a missing label throws even for a read of zero frames.
    const ILabel* label = GetLabel();
    if (count == 0) return 0;
    // Taken before the source reads, so that row i belongs to frame start + i: with start 100, row
    // 3 is frame 103.
    const uint64_t start = source_->GetPosition();
    const uint64_t read = source_->Read(count, out);
    const uint64_t size = compiler_->GetSize();
    uint64_t compiledPhoneme = 0;
    const double* compiledRow = nullptr;
    for (uint64_t i = 0; i < read; ++i) {
        const uint64_t frame = start + i;
        const ITimingInfoGetter::TimingInfo record = timing_->GetTimingInfo(frame);
        bool compiled = record.IsFilled();
        if (compiled) {
            if (record.phonemeIndex >= label->GetSize()) {
                throw SynthesizerException("DnnLabelConverter::Read() Timing names a phoneme beyond the label.");
            }
            double* row = out.GetVector(i);
            // compiledRow points into out itself, so reuse is limited to rows of this one call.
            if (compiledRow != nullptr && record.phonemeIndex == compiledPhoneme) {
                compiled = CompileFromRow(compiledRow, record, row, size);
            } else {
                compiled = Compile(label->GetContexts(record.phonemeIndex), record, row);
                compiledPhoneme = record.phonemeIndex;
                compiledRow = compiled ? row : nullptr;
            }
        }
        if (!compiled) {
            source_->Seek(static_cast<int32_t>(frame), FROM_BEGIN);
            return i;
        }
    }
    return read;
}

bool DnnLabelConverter::Compile(const FixedLengthStringList& contexts, const ITimingInfoGetter::TimingInfo& record,
                                double* row) const {
    if (ranges_.empty()) {
        return compiler_->Compile(contexts, record, row, 0, std::numeric_limits<uint64_t>::max()) ==
               StatusCode::Success;
    }
    // The compiler writes feature begin at the start of its output, hence row + begin: range 10 to
    // 14 fills row[10] to row[13].
    for (const auto& [begin, end] : ranges_) {
        if (compiler_->Compile(contexts, record, row + begin, begin, end) != StatusCode::Success) return false;
    }
    return true;
}

bool DnnLabelConverter::CompileFromRow(const double* compiledRow, const ITimingInfoGetter::TimingInfo& record,
                                       double* row, uint64_t size) const {
    if (ranges_.empty()) {
        std::copy(compiledRow, compiledRow + size, row);
        return compiler_->CompilePosition(record, row, 0, std::numeric_limits<uint64_t>::max()) ==
               StatusCode::Success;
    }
    for (const auto& [begin, end] : ranges_) {
        // A range may reach past the feature count: with size 12, range 10 to 20 copies elements
        // 10 and 11 only.
        const uint64_t stop = std::min(end, size);
        if (begin < stop) std::copy(compiledRow + begin, compiledRow + stop, row + begin);
        // Must follow the copy, which also brought over the other frame's positions.
        if (compiler_->CompilePosition(record, row + begin, begin, end) != StatusCode::Success) return false;
    }
    return true;
}

}  // namespace nwsinger2
