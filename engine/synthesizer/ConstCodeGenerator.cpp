/*
 * Serves the same stored vector for every frame asked for, so the position has no effect on the
 * values and only keeps count for seeking and reading.
 */
#include "engine/synthesizer/ConstCodeGenerator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

ConstCodeGenerator::ConstCodeGenerator(ILabelHolder* labelHolder, uint64_t dimension, const std::vector<double>& code)
    : labelHolder_(labelHolder), dimension_(dimension), code_(code) {
    // Read checks out against dimension_ but copies the whole of code_, so the two lengths must
    // agree.
    if (code_.size() != dimension_) {
        throw std::logic_error("Constructor failed. Digit of code is different from dimension.");
    }
}

bool ConstCodeGenerator::Open() {
    position_ = 0;
    return true;
}

int64_t ConstCodeGenerator::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

uint64_t ConstCodeGenerator::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    // A wider frame is accepted; its values from dimension_ on are left as they were.
    if (out.GetDimension() < dimension_)
        throw SynthesizerException("ConstCodeGenerator::Read() Vector length is wrong.");
    for (uint64_t i = 0; i < count; ++i) std::copy(code_.begin(), code_.end(), out.GetVector(i));
    position_ += count;
    return count;
}

}  // namespace nwsinger2
