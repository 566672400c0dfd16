/*
 * Builds the shared kernel templates over Sse2Lanes, giving the same table of function pointers as
 * the wider builds.
 */
#include "engine/dsp/Sse2Lanes.h"
#include "engine/vocoder/NoiseAndSineKernels.h"
#include "engine/vocoder/NoiseAndSineLanes.h"

namespace nwsinger2 {

NoiseAndSineLanes Sse2NoiseAndSineLanes() {
    return {noisesine::PolarGaussians<Sse2Lanes>, noisesine::VoicedSines<Sse2Lanes>,
            noisesine::WriteSamples<Sse2Lanes>};
}

}  // namespace nwsinger2
