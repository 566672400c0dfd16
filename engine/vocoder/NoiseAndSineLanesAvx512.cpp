/*
 * Builds the shared kernel templates over Avx512Lanes, so that callers reach them through pointers
 * without including the lane header.
 */
#include "engine/dsp/Avx512Lanes.h"
#include "engine/vocoder/NoiseAndSineKernels.h"
#include "engine/vocoder/NoiseAndSineLanes.h"

namespace nwsinger2 {

NoiseAndSineLanes Avx512NoiseAndSineLanes() {
    return {noisesine::PolarGaussians<Avx512Lanes>, noisesine::VoicedSines<Avx512Lanes>,
            noisesine::WriteSamples<Avx512Lanes>};
}

}  // namespace nwsinger2
