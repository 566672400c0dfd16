/*
 * Builds a singer's synthesizer options in layers: the defaults first, then the caller's choices
 * over them.
 */
#include "engine/controller/SingerOptions.h"

#include "engine/controller/SynthesisOptionDefaults.h"
#include "engine/synthesizer/SynthesisOptionKeys.h"
#include "engine/core/Configuration.h"

namespace nwsinger2 {

void MakeSingerSynthesisOptions(const SingerOptions* choices, Configuration& options) {
    const SingerOptions none;
    const SingerOptions& chosen = choices != nullptr ? *choices : none;
    // A reused Configuration must not carry over old entries, such as a given excitation that is
    // no longer chosen.
    options.Clear();
    SetSingerDefaultOptions(options);
    if (chosen.GetUseGivenExcitation()) options.Set(synthesis_option_keys::kUseGivenExcitation, "on");
    SetPipelineTypeOption(options, chosen.GetPipelineType());
    SetMlsaTypeOption(options, chosen.GetMlsaType());
}

}  // namespace nwsinger2
