#pragma once

#include <memory>

namespace nwsinger2 {

class ISynthesizer;
class NeuralVoice;
class SynthesisConfiguration;

// Creates one synthesizer over a loaded voice for options already checked and
// builds its graph; null when the graph cannot be built. The voice calls it
// holding its mutex; exceptions pass to the voice's caller. The synthesizer
// graph lives above the voice, so whoever owns a voice hands it the builder.
using SynthesizerBuilder = std::unique_ptr<ISynthesizer> (*)(NeuralVoice& voice,
                                                            const SynthesisConfiguration& configuration);

}  // namespace nwsinger2
