// Built with AVX-512F enabled; called only where the processor has it.
#include "engine/dsp/Avx512Lanes.h"
#include "engine/dsp/PrecisionConversion.h"
#include "engine/dsp/PrecisionConversionKernel.h"

namespace nwsinger2 {

void precision::ToSingleAvx512(const double* source, float* target, uint64_t count) {
    ToSingle<Avx512Lanes>(source, target, count);
}

void precision::ToDoubleAvx512(const float* source, double* target, uint64_t count) {
    ToDouble<Avx512Lanes>(source, target, count);
}

}  // namespace nwsinger2
