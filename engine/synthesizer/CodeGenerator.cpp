/*
 * Mixes stored code vectors into one vector per frame, weighted by the ratios fetched for that
 * frame. Codes are set by index beforehand and start as zeros, so an unset code adds nothing. The
 * position picks the ratios and moves on with each frame written.
 */
#include "engine/synthesizer/CodeGenerator.h"

#include <algorithm>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

CodeGenerator::CodeGenerator(ILabelHolder* labelHolder, IInterpolationRatio* ratio, uint64_t codeDimension)
    : labelHolder_(labelHolder),
      ratio_(ratio),
      codeDimension_(codeDimension),
      codes_(ratio->GetNumRatios(), std::vector<double>(codeDimension, 0.0)) {}

bool CodeGenerator::SetCode(uint64_t index, const std::vector<double>& values) {
    if (index >= ratio_->GetNumRatios() || index >= codes_.size() || values.size() > codeDimension_) return false;
    std::vector<double>& code = codes_[index];
    // Clears what an earlier, longer code left behind: with dimension 3, {1, 2} after {7, 8, 9}
    // gives {1, 2, 0}.
    if (values.size() < codeDimension_) std::fill(code.begin(), code.end(), 0.0);
    std::copy(values.begin(), values.end(), code.begin());
    return true;
}

bool CodeGenerator::Open() {
    position_ = 0;
    return true;
}

int64_t CodeGenerator::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

uint64_t CodeGenerator::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    if (out.GetDimension() < codeDimension_)
        throw SynthesizerException("CodeGenerator::Read() Vector length is wrong.");
    // Sized for the larger of the two counts, since the number of ratios is asked anew while the
    // codes keep their number from construction. The mixing loop thus stays inside the buffer.
    ratios_.assign(std::max<uint64_t>(ratio_->GetNumRatios(), codes_.size()), 0.0);
    for (uint64_t i = 0; i < count; ++i) {
        if (!ratio_->GetRatios(position_, ratios_.data()))
            throw SynthesizerException("Failed to get interpolation ratio.");
        double* frame = out.GetVector(i);
        std::fill_n(frame, codeDimension_, 0.0);
        // The ratios are used as given, without normalising: values 4 and 8 at ratios 0.25 and
        // 0.75 give 1 + 6 = 7.
        for (size_t j = 0; j < codes_.size(); ++j) {
            for (uint64_t v = 0; v < codeDimension_; ++v) frame[v] += ratios_[j] * codes_[j][v];
        }
        ++position_;
    }
    return count;
}

}  // namespace nwsinger2
