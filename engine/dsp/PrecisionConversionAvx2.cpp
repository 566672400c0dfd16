// Built with AVX2 enabled; called only where the processor has it.
#include "engine/dsp/Avx2Lanes.h"
#include "engine/dsp/PrecisionConversion.h"
#include "engine/dsp/PrecisionConversionKernel.h"

namespace nwsinger2 {

void precision::ToSingleAvx2(const double* source, float* target, uint64_t count) {
    ToSingle<Avx2Lanes>(source, target, count);
}

void precision::ToDoubleAvx2(const float* source, double* target, uint64_t count) {
    ToDouble<Avx2Lanes>(source, target, count);
}

}  // namespace nwsinger2
