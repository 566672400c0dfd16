/*
 * Looks up one model distribution per timing entry: the timing gives the phoneme and state at the
 * position, the label gives that phoneme's contexts, and the model turns contexts and state into
 * values. The position advances only by the rows written, so a Read that stopped early is followed
 * by one that tries the same entry again.
 */
#include "engine/timing/ConverterFromPdfToParameter.h"

#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/PdfInfo.h"
#include "engine/voice/HmmModel.h"

namespace nwsinger2 {

ConverterFromPdfToParameter::ConverterFromPdfToParameter(ITimingGenerator* labelHolder, ITimingInfoGetter* timing,
                                                         const HmmModel& model)
    : labelHolder_(labelHolder),
      model_(model),
      timing_(timing),
      vectorLength_(model.GetVectorLength()),
      multiSpace_(model.IsMsd()) {}

bool ConverterFromPdfToParameter::Open() {
    position_ = 0;
    return labelHolder_->Open();
}

void ConverterFromPdfToParameter::Close() {
    position_ = 0;
    labelHolder_->Close();
}

int64_t ConverterFromPdfToParameter::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

uint64_t ConverterFromPdfToParameter::Read(uint64_t count, IParameters<double>& out) {
    // A vector length of 5 with one window gives 10 values, or 11 for a multi-space model.
    const uint64_t width = GetRowWidth();
    if (width == 0) throw SynthesizerException("ConverterFromPdfToParameter::Read() Parameter dimension is zero.");
    if (out.GetDimension() != width)
        throw SynthesizerException("ConverterFromPdfToParameter::Read() Dimension of parameter is wrong.");
    const ILabel* label = GetLabel();
    if (label == nullptr) throw std::runtime_error("ConverterFromPdfToParameter::Read() Label is nullptr.");

    // A distribution holds at least the means and variances of every window.
    const bool modelHoldsRows = model_.GetPdfSize() >= width && !model_.GetPdfValues().empty();
    // Counted in a local copy, so an exception thrown in the loop leaves position_ where it was.
    uint64_t position = position_;
    PdfInfo info;
    uint64_t written = 0;
    uint64_t phoneme = 0;
    for (; written < count; ++written) {
        const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(position);
        if (!record.IsFilled() || record.phonemeIndex >= label->GetSize()) break;
        // Contexts are fetched only when the phoneme changes. The test for the first row is needed
        // because phoneme starts at 0, which may also be the first entry's index.
        if (written == 0 || record.phonemeIndex != phoneme) info.contexts = label->GetContexts(record.phonemeIndex);
        phoneme = record.phonemeIndex;
        info.stateIndex = record.stateIndex;
        const float* values = modelHoldsRows ? model_.GetPdfIndex(info) : nullptr;
        if (values == nullptr) break;
        double* row = out.GetVector(written);
        for (uint64_t v = 0; v < width; ++v) row[v] = static_cast<double>(values[v]);
        ++position;
    }
    position_ = position;
    return written;
}

}  // namespace nwsinger2
