#pragma once

#include <cstdint>

namespace nwsinger2 {

class Configuration;

// A caller's choices for the synthesizers a singer builds.
class SingerOptions {
public:
    // 1 stretches the timing after parameter generation, anything else within it.
    void SetPipelineType(int32_t type) { pipelineType_ = type; }
    void SetUseGivenExcitation(bool use) { useGivenExcitation_ = use; }
    // 0 leaves the filter to the voice, 2 is the two-band filter, anything
    // else the standard one.
    void SetMlsaType(int32_t type) { mlsaType_ = type; }

    int32_t GetPipelineType() const { return pipelineType_; }
    bool GetUseGivenExcitation() const { return useGivenExcitation_; }
    int32_t GetMlsaType() const { return mlsaType_; }

private:
    int32_t pipelineType_ = 0;
    bool useGivenExcitation_ = false;
    int32_t mlsaType_ = 0;
};

// The synthesizer options of a singer: its defaults, then the caller's
// choices; no choices count as the defaults of SingerOptions.
void MakeSingerSynthesisOptions(const SingerOptions* choices, Configuration& options);

}  // namespace nwsinger2
