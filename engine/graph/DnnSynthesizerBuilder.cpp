/*
 * Creates the synthesizer over pointers into the voice, which must therefore outlive it, and
 * builds the graph in a separate step because that step reports failure by status code.
 */
#include "engine/graph/DnnSynthesizerBuilder.h"

#include "engine/graph/DnnSynthesizer.h"
#include "engine/voice/NeuralVoice.h"

namespace nwsinger2 {

std::unique_ptr<ISynthesizer> BuildDnnSynthesizer(NeuralVoice& voice, const SynthesisConfiguration& configuration) {
    auto synthesizer = std::make_unique<DnnSynthesizer>(&voice.GetDnnVoice(), &voice.GetHmmVoiceSetManager(),
                                                        &voice.GetNeuralVocoder(), &voice.GetLabelAnalyzer());
    if (synthesizer->Construct(configuration) != StatusCode::Success) return nullptr;
    return synthesizer;
}

}  // namespace nwsinger2
