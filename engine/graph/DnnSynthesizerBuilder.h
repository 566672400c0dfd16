#pragma once

#include <memory>

namespace nwsinger2 {

class ISynthesizer;
class NeuralVoice;
class SynthesisConfiguration;

// The builder a voice creates its synthesizers with: a DnnSynthesizer over
// the voice's parts, its graph built for the options; null when the graph
// cannot be built (the half-built synthesizer is deleted). Exceptions of the
// construction pass on.
std::unique_ptr<ISynthesizer> BuildDnnSynthesizer(NeuralVoice& voice, const SynthesisConfiguration& configuration);

}  // namespace nwsinger2
