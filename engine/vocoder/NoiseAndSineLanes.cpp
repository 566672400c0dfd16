/*
 * Picks the kernels for the widest registers the processor runs, on the first call, and keeps that
 * choice.
 */
#include "engine/vocoder/NoiseAndSineLanes.h"

#include "engine/dsp/InstructionSet.h"

namespace nwsinger2 {

const NoiseAndSineLanes& WidestNoiseAndSineLanes() {
    static const NoiseAndSineLanes lanes =
        ForWidestInstructionSet(Sse2NoiseAndSineLanes, Avx2NoiseAndSineLanes, Avx512NoiseAndSineLanes)();
    return lanes;
}

}  // namespace nwsinger2
