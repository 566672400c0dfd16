/*
 * Defines the two creation functions JUCE's plug-in wrappers call: one for the processor, one for
 * the ARA factory.
 */
#include "app/araplugin/VocalBridgeARAAudioProcessor.h"
#include "app/araplugin/VocalBridgeAraDocumentController.h"

using namespace cantelo;

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() {
    return new VocalBridgeARAAudioProcessor();
}

const ARA::ARAFactory* JUCE_CALLTYPE createARAFactory() {
    return juce::ARADocumentControllerSpecialisation::createARAFactory<VocalBridgeAraDocumentController>();
}
