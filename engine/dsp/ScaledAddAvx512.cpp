// Built with AVX-512F enabled; called only where the processor has it.
#include "engine/dsp/Avx512Lanes.h"
#include "engine/dsp/ScaledAdd.h"
#include "engine/dsp/ScaledAddKernel.h"

namespace nwsinger2 {

void scaledadd::RunAvx512(double* target, double gain, const double* source, uint64_t count) {
    Run<Avx512Lanes>(target, gain, source, count);
}

void scaledadd::SumAvx512(double* target, const double* gains, const double* const* sources, uint64_t sourceCount,
                          uint64_t count) {
    Sum<Avx512Lanes>(target, gains, sources, sourceCount, count);
}

}  // namespace nwsinger2
