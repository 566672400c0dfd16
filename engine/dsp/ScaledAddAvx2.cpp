// Built with AVX2 enabled; called only where the processor has it.
#include "engine/dsp/Avx2Lanes.h"
#include "engine/dsp/ScaledAdd.h"
#include "engine/dsp/ScaledAddKernel.h"

namespace nwsinger2 {

void scaledadd::RunAvx2(double* target, double gain, const double* source, uint64_t count) {
    Run<Avx2Lanes>(target, gain, source, count);
}

void scaledadd::SumAvx2(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                        uint64_t count) {
    Sum<Avx2Lanes>(target, gains, sources, sourceCount, count);
}

}  // namespace nwsinger2
