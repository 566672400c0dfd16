#pragma once

#include "engine/timing/TimingChainSettings.h"

namespace nwsinger2 {

class SynthesisConfiguration;

// The options of one timing chain, taken from the synthesizer's options.
TimingChainSettings TimingChainSettingsFrom(const SynthesisConfiguration& configuration);

}  // namespace nwsinger2
