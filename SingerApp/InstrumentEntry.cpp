#if JucePlugin_Enable_ARA
// ARA hosts list the instrument by its window's name and the full version.
#undef JucePlugin_Name
#define JucePlugin_Name "Cantelo Song Editor"
#undef JucePlugin_VersionString
#define JucePlugin_VersionString "1.19.2.0"
#endif

#include "app/instrument/SingerPluginProcessor.h"

#if JucePlugin_Enable_ARA
#include "app/araplugin/AraSingerPluginProcessor.h"
#include "app/araplugin/InstrumentAraDocumentController.h"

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
