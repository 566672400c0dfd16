/*
 * Strips the flag column from a bridged stream, passing one frame at a time through the buffer
 * frame_ and blanking the frames that the flag marks as bridged.
 */
#include "engine/synthesizer/SequenceInverseInterpolator.h"

#include <algorithm>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

uint64_t SequenceInverseInterpolator::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t dimension = out.GetDimension();
    if (frame_.GetDimension() != dimension + 1) {
        throw SynthesizerException("SequenceInverterInterpolator::Read() Vector length is wrong.");
    }
    uint64_t written = 0;
    for (; written < count; ++written) {
        // The input may run dry before count frames; the result then covers just the frames
        // written.
        if (input_->Read(1, frame_) == 0) break;
        const double* values = frame_.GetVector(0);
        double* target = out.GetVector(written);
        // The flag returns from the network as a real number, so it is split at the midpoint: 0.7
        // keeps the frame, 0.3 unsets it.
        if (values[dimension] >= 0.5) {
            std::copy(values, values + dimension, target);
        } else {
            std::fill(target, target + dimension, NoValue);
        }
    }
    return written;
}

}  // namespace nwsinger2
