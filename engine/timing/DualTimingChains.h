#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/synthesizer/IDualTimingGenerator.h"
#include "engine/synthesizer/PdfSequenceInfoGenerator.h"

namespace nwsinger2 {

class ILabelHolder;
class IParameterCacheReleaser;
class TimingGenerator;
class TimingTuner;

// What the dual timing generators share once their chains are built: the
// output chain, the second chain free of the user's lengths, the timing
// tuner and the caches to release, and every operation that is passed on to
// them. The errors name the generator given at creation.
class DualTimingChains : public IDualTimingGenerator {
public:
    ~DualTimingChains() override;
    DualTimingChains(const DualTimingChains&) = delete;
    DualTimingChains& operator=(const DualTimingChains&) = delete;

    void ReleaseGenerationCache() override;
    void ReleaseTimingCache() override;
    bool Open() override;
    void Close() override;
    bool SetExtensionType(int32_t type) override;
    const ILabel* GetLabel() override;
    ITimingInfoGetter* GetGenerationTiming() override;
    ITimingInfoGetter* GetGenerationTiming2() override { return GetGenerationTiming(); }
    ITimingInfoGetter* GetOutputTiming() override;
    void SetSpeedRatio(double ratio) override;
    double GetSpeedRatio() override;
    bool SetTimingTune(double tune) override;
    double GetTimingTune() override;
    bool GetTimingParameters(std::vector<uint64_t>& parameters) override;
    bool ViewTimingParameters(const uint64_t*& parameters, uint64_t& count) override;
    bool IsTimingParametersChanged(const std::vector<uint64_t>& parameters) override;
    bool SetTimingParameters(const std::vector<uint64_t>& parameters) override;
    void ClearTimingParameters() override;

    uint64_t GetStatesPerPhoneme() const { return statesPerPhoneme_; }
    bool HasTimingTuner() const { return tuner_ != nullptr; }

protected:
    // Nothing given is owned; generatorName names the generator in errors.
    DualTimingChains(const char* generatorName, ILabelHolder* labelSource);

    // The first steps of a generator's clearing: the caches released, both
    // chains destroyed (second first), the release list emptied, the tuner
    // forgotten and N reset. The nodes the chains read may go after it.
    void ClearChains();

    ILabelHolder* labelSource_;
    // One entry per phoneme of the label.
    PdfSequenceInfoGenerator sequence_;
    // Released, in order, by ReleaseGenerationCache; not owned.
    std::vector<IParameterCacheReleaser*> generationReleasers_;
    uint64_t statesPerPhoneme_ = 0;
    // Owned by the generator's nodes.
    TimingTuner* tuner_ = nullptr;
    std::unique_ptr<TimingGenerator> secondChain_;
    std::unique_ptr<TimingGenerator> mainChain_;

private:
    std::string NotConstructed(const char* operation) const;

    const char* generatorName_;
};

}  // namespace nwsinger2
