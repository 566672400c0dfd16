/*
 * Fills the settings field by field and checks no value; an option added to TimingChainSettings
 * keeps its default until it is also assigned here.
 */
#include "engine/timing/TimingChainSettingsFrom.h"

#include "engine/synthesizer/SynthesisConfiguration.h"

namespace nwsinger2 {

TimingChainSettings TimingChainSettingsFrom(const SynthesisConfiguration& configuration) {
    TimingChainSettings settings;
    settings.allowSkippingState = configuration.allowSkippingState;
    settings.shortenedSilence = configuration.shortenedSilence;
    settings.currentPhonemeExtractor = configuration.currentPhonemeExtractor;
    // Passed on as it stands, so a configuration value of -1e10 arrives as kNotSet.
    settings.maxDurationVariance = configuration.maxDurationVariance;
    settings.maxDurationRate = configuration.maxDurationRate;
    settings.numThreads = configuration.numThreads;
    return settings;
}

}  // namespace nwsinger2
