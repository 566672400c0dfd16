/*
 * Narrows each output frame to a column window and passes that view on, so the input writes
 * straight into the caller's block without a copy.
 */
#include "engine/synthesizer/ParameterAccessController.h"

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterAccessor.h"

namespace nwsinger2 {

uint64_t ParameterAccessController::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t dimension = out.GetDimension();
    if (begin_ >= dimension) throw SynthesizerException("Vector length is smaller than begin index.");
    const uint64_t rest = dimension - begin_;
    // With dimension 10 and begin_ 4, rest is 6: length_ 3 gives width 3, while 0 or 8 gives 6.
    const uint64_t width = length_ != 0 && length_ < rest ? length_ : rest;
    ParameterAccessor<double> columns(out, 0, begin_, width);
    return input_->Read(count, columns);
}

}  // namespace nwsinger2
