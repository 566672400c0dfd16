#pragma once

#include <cstdint>

namespace nwsinger2 {

class Configuration;

// What a singer asks of every synthesizer it has built.
void SetSingerDefaultOptions(Configuration& options);
// Type 1 stretches after parameter generation, any other type within it.
void SetPipelineTypeOption(Configuration& options, int32_t type);
// Type 0 leaves the choice to the voice, 2 asks for the two-band filter, any
// other type for the standard one.
void SetMlsaTypeOption(Configuration& options, int32_t type);

}  // namespace nwsinger2
