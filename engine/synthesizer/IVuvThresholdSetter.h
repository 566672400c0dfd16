/*
 * Gives read and write access to one threshold, whatever object holds it.
 */
#pragma once

namespace nwsinger2 {

class IVuvThresholdSetter {
public:
    virtual ~IVuvThresholdSetter() = default;
    virtual void SetVuvThreshold(double threshold) = 0;
    virtual double GetVuvThreshold() = 0;
};

}  // namespace nwsinger2
