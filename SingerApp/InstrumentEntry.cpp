#include "app/instrument/SingerPluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() {
    return new SingerPluginProcessor();
}
