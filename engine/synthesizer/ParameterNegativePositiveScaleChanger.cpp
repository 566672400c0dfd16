/*
 * Rescales each value in place by a factor chosen by its sign, and skips the pass when both
 * factors are 1.
 */
#include "engine/synthesizer/ParameterNegativePositiveScaleChanger.h"

namespace nwsinger2 {

uint64_t ParameterNegativePositiveScaleChanger::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t read = input_->Read(count, out);
    if (read == 0 || (negativeScale_ == 1.0 && positiveScale_ == 1.0)) return read;
    const uint64_t dimension = out.GetDimension();
    for (uint64_t i = 0; i < read; ++i) {
        double* frame = out.GetVector(i);
        for (uint64_t j = 0; j < dimension; ++j) {
            // Zero takes neither branch. With factors 2 and 0.5, -1 becomes -2 and 1 becomes 0.5.
            if (frame[j] < 0.0) {
                frame[j] *= negativeScale_;
            } else if (frame[j] > 0.0) {
                frame[j] *= positiveScale_;
            }
        }
    }
    return read;
}

}  // namespace nwsinger2
