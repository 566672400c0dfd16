#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/StatusCode.h"

namespace nwsinger2 {

class ILabel;
class ITimingInfoGetter;
class SynthesisConfiguration;

// The synthesizer's timing generator: the output timing of the song and, when
// the pipeline stretches after generation, a second timing in which the
// acoustic parameters are generated.
class IDualTimingGenerator {
public:
    virtual ~IDualTimingGenerator() = default;

    virtual StatusCode Construct(const SynthesisConfiguration& configuration) = 0;
    virtual void ReleaseGenerationCache() = 0;
    virtual void ReleaseTimingCache() = 0;
    // changedTo for a label that changes from changedFrom through its end or
    // changes its size.
    static constexpr uint64_t kChangedToTheEnd = UINT64_MAX;
    // The label is about to change in its entries [changedFrom, changedTo)
    // (contexts or flags; times aside), and nothing else the generation reads
    // changes with it: the releases until the next Open may keep what the
    // entries outside them gave. (0, kChangedToTheEnd) keeps nothing, as
    // every other release does.
    virtual void KeepGenerationOutside(uint64_t changedFrom, uint64_t changedTo) {
        (void)changedFrom;
        (void)changedTo;
    }
    // The label is about to change: entries before changedFrom and the last
    // sameAtEnd of the new label have the contexts and flags of the old one,
    // of oldSize entries. What the generator's open reads of each entry's
    // contexts alone may be kept for them.
    virtual void KeepLabelReadsOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) {
        (void)changedFrom;
        (void)sameAtEnd;
        (void)oldSize;
    }
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool SetExtensionType(int32_t type) = 0;
    virtual const ILabel* GetLabel() = 0;
    // The generation timing when there is one, else the output timing; null
    // before Construct.
    virtual ITimingInfoGetter* GetGenerationTiming() = 0;
    virtual ITimingInfoGetter* GetGenerationTiming2() = 0;
    virtual ITimingInfoGetter* GetOutputTiming() = 0;
    virtual void SetSpeedRatio(double ratio) = 0;
    virtual double GetSpeedRatio() = 0;
    virtual bool SetTimingTune(double tune) = 0;
    virtual double GetTimingTune() = 0;
    // One end frame per state; all bits set means not specified.
    virtual bool GetTimingParameters(std::vector<uint64_t>& parameters) = 0;
    // The same end frames seen in place, until the timing is next read,
    // released or changed; false where they can only be copied out.
    virtual bool ViewTimingParameters(const uint64_t*& parameters, uint64_t& count) {
        (void)parameters;
        (void)count;
        return false;
    }
    virtual bool IsTimingParametersChanged(const std::vector<uint64_t>& parameters) = 0;
    virtual bool SetTimingParameters(const std::vector<uint64_t>& parameters) = 0;
    virtual void ClearTimingParameters() = 0;
};

}  // namespace nwsinger2
