#pragma once

#include <cstdint>
#include <string>

#include "engine/core/IStreamable.h"

namespace nwsinger2 {

// The values of the "[GLOBAL]" section of an HMM voice record.
class HmmVoiceGlobalOptions : public IStreamable {
public:
    void Clear() { *this = HmmVoiceGlobalOptions(); }

    IInputStream& FromStream(IInputStream& stream) override;
    IOutputStream& ToStream(IOutputStream& stream) override;

    std::string voiceVersion;
    uint32_t samplingFrequency = 0;
    uint32_t framePeriod = 0;
    uint32_t stateCount = 0;
    uint32_t streamCount = 0;
    // Stream names, separated by commas.
    std::string streamType;
    std::string fullContextFormat;
    std::string fullContextVersion;
    std::string comment;
};

}  // namespace nwsinger2
