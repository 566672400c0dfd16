#if JucePlugin_Enable_ARA
// ARA hosts list the instrument with the full version. Its ARA factory keeps the name of
// the bundle's VST3 class ("Cantelo Song"), as ARA hosts require of a VST3 plug-in's
// factory.
#undef JucePlugin_VersionString
#define JucePlugin_VersionString "1.19.2.0"
#endif

#include "app/instrument/SingerPluginProcessor.h"

#if JucePlugin_Enable_ARA
#include "app/araplugin/AraSingerPluginProcessor.h"
#include "app/araplugin/InstrumentAraDocumentController.h"
#endif

using namespace cantelo;

#if JucePlugin_Enable_ARA
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() {
    return new AraSingerPluginProcessor();
}

const ARA::ARAFactory* JUCE_CALLTYPE createARAFactory() {
    return juce::ARADocumentControllerSpecialisation::createARAFactory<PluginDocumentControllerSpecialisation>();
}
#else
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() {
    return new SingerPluginProcessor();
}
#endif
