/*
 * Builds the shared kernel templates over Avx2Lanes and hands them out as plain function pointers
 * in one table.
 */
#include "engine/dsp/Avx2Lanes.h"
#include "engine/vocoder/NoiseAndSineKernels.h"
#include "engine/vocoder/NoiseAndSineLanes.h"

namespace nwsinger2 {

NoiseAndSineLanes Avx2NoiseAndSineLanes() {
    return {noisesine::PolarGaussians<Avx2Lanes>, noisesine::VoicedSines<Avx2Lanes>,
            noisesine::WriteSamples<Avx2Lanes>};
}

}  // namespace nwsinger2
