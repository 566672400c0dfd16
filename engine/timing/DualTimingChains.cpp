/*
 * Runs the chains that a derived generator has built, and does nothing useful until it has filled
 * mainChain_. Output timing, speed and timing parameters go to the main chain; generation timing
 * comes from the second chain if there is one. Caches fall into two groups, the generation group
 * with the second chain and the timing group with the main chain, and both are dropped on Open, on
 * Close and before the chains are destroyed.
 */
#include "engine/timing/DualTimingChains.h"

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/timing/TimingGenerator.h"
#include "engine/timing/TimingTuner.h"

namespace nwsinger2 {

DualTimingChains::DualTimingChains(const char* generatorName, ILabelHolder* labelSource)
    : labelSource_(labelSource), sequence_(labelSource, 1), generatorName_(generatorName) {}

DualTimingChains::~DualTimingChains() = default;

std::string DualTimingChains::NotConstructed(const char* operation) const {
    return std::string(generatorName_) + "::" + operation + "() Not constructed.";
}

void DualTimingChains::ClearChains() {
    // The releases need the chains and the nodes behind the release list alive, so they come
    // before the resets. The list is emptied afterwards because its pointers are about to lose
    // their targets.
    ReleaseGenerationCache();
    ReleaseTimingCache();
    secondChain_.reset();
    mainChain_.reset();
    generationReleasers_.clear();
    tuner_ = nullptr;
    statesPerPhoneme_ = 0;
}

void DualTimingChains::ReleaseGenerationCache() {
    for (IParameterCacheReleaser* releaser : generationReleasers_) releaser->ReleaseCache();
    // The second chain's timing belongs to the generation side, so it is dropped here and not in
    // ReleaseTimingCache.
    if (secondChain_ != nullptr) secondChain_->ReleaseCache();
}

void DualTimingChains::ReleaseTimingCache() {
    if (mainChain_ != nullptr) mainChain_->ReleaseCache();
}

// Without a main chain nothing is cached, so releasing first or checking
// first comes to the same.
bool DualTimingChains::Open() {
    ReleaseGenerationCache();
    ReleaseTimingCache();
    if (mainChain_ == nullptr) throw SynthesizerException(NotConstructed("Open"));
    // A false return leaves open whatever opened before the failure; Close then closes everything.
    if (!sequence_.Open()) return false;
    if (!mainChain_->Open()) return false;
    return secondChain_ == nullptr || secondChain_->Open();
}

void DualTimingChains::Close() {
    if (mainChain_ == nullptr) return;
    mainChain_->Close();
    if (secondChain_ != nullptr) secondChain_->Close();
    sequence_.Close();
    ReleaseGenerationCache();
    ReleaseTimingCache();
}

bool DualTimingChains::SetExtensionType(int32_t type) {
    // Only the main chain takes the type; the second chain keeps its own. Before construction the
    // answer is false, not an exception.
    return mainChain_ != nullptr && mainChain_->SetExtensionType(type);
}

const ILabel* DualTimingChains::GetLabel() {
    const ILabel* label = labelSource_->GetLabel();
    if (label == nullptr) throw SynthesizerException(std::string(generatorName_) + "::GetLabel() Label is nullptr.");
    return label;
}

ITimingInfoGetter* DualTimingChains::GetGenerationTiming() {
    // Without a second chain, generation and output share one timing. The result is null before
    // construction.
    if (secondChain_ != nullptr) return secondChain_.get();
    return mainChain_.get();
}

ITimingInfoGetter* DualTimingChains::GetOutputTiming() { return mainChain_.get(); }

void DualTimingChains::SetSpeedRatio(double ratio) {
    if (mainChain_ == nullptr) throw SynthesizerException(NotConstructed("SetSpeedRatio"));
    // The second chain is not told, so a speed change here leaves the generation timing alone when
    // that chain exists.
    mainChain_->SetSpeedRatio(ratio);
}

double DualTimingChains::GetSpeedRatio() {
    if (mainChain_ == nullptr) throw SynthesizerException(NotConstructed("GetSpeedRatio"));
    return mainChain_->GetSpeedRatio();
}

bool DualTimingChains::SetTimingTune(double tune) {
    if (tuner_ == nullptr) throw SynthesizerException(NotConstructed("SetTimingTune"));
    // The kept realignment was worked out with the old tune. It is forgotten before the new value
    // is tried, so it goes even if the tuner refuses the value.
    if (mainChain_ != nullptr) mainChain_->ForgetRealignment();
    return tuner_->SetTimingTune(tune);
}

double DualTimingChains::GetTimingTune() {
    if (tuner_ == nullptr) throw SynthesizerException(NotConstructed("GetTimingTune"));
    return tuner_->GetTimingTune();
}

bool DualTimingChains::GetTimingParameters(std::vector<uint64_t>& parameters) {
    if (mainChain_ == nullptr) throw SynthesizerException(NotConstructed("GetTimingParameters"));
    return mainChain_->GetTimingParameters(parameters);
}

bool DualTimingChains::ViewTimingParameters(const uint64_t*& parameters, uint64_t& count) {
    if (mainChain_ == nullptr) throw SynthesizerException(NotConstructed("ViewTimingParameters"));
    return mainChain_->ViewTimingParameters(parameters, count);
}

bool DualTimingChains::IsTimingParametersChanged(const std::vector<uint64_t>& parameters) {
    // Without a main chain this answers false, as does SetTimingParameters, while the two getters
    // above throw.
    return mainChain_ != nullptr && mainChain_->IsTimingParametersChanged(parameters);
}

bool DualTimingChains::SetTimingParameters(const std::vector<uint64_t>& parameters) {
    return mainChain_ != nullptr && mainChain_->SetTimingParameters(parameters);
}

void DualTimingChains::ClearTimingParameters() {
    if (mainChain_ != nullptr) mainChain_->ClearTimingParameters();
}

}  // namespace nwsinger2
