/*
 * Keeps the segment geometry and a borrowed module, and passes each run on to that module under a
 * lock. Initialize must supply a module before Run is called.
 */
#include "engine/voice/NeuralVocoderModel.h"

#include <stdexcept>

namespace nwsinger2 {

// The sizes are stored as given, with no check. The lock is not taken here, so neither this nor
// Clear may overlap a Run.
StatusCode NeuralVocoderModel::Initialize(INeuralVocoderModule* module, uint64_t frameFeatureDimension,
                                          uint64_t sampleFeatureDimension, uint64_t recurrentFeatureDimension,
                                          uint64_t samplingFrequency, uint64_t framePeriod, uint64_t segmentLength,
                                          uint64_t leftMarginLength, uint64_t rightMarginLength) {
    module_ = module;
    frameFeatureDimension_ = frameFeatureDimension;
    sampleFeatureDimension_ = sampleFeatureDimension;
    recurrentFeatureDimension_ = recurrentFeatureDimension;
    samplingFrequency_ = samplingFrequency;
    framePeriod_ = framePeriod;
    segmentLength_ = segmentLength;
    leftMarginLength_ = leftMarginLength;
    rightMarginLength_ = rightMarginLength;
    return StatusCode::Success;
}

StatusCode NeuralVocoderModel::Run(bool continuing, const std::vector<float>& frameFeatures,
                                   const std::vector<float>& sampleFeatures,
                                   const std::vector<float>& recurrentFeatures, std::vector<float>& output) {
    if (module_ == nullptr) throw std::logic_error("NeuralVocoderModel::Run() Not set.");
    // Held for the whole module call, so a second caller waits until the first segment is
    // finished.
    std::lock_guard<std::mutex> lock(mutex_);
    const bool ran = module_->Run(continuing, frameFeatures, sampleFeatures, recurrentFeatures, output);
    return ran ? StatusCode::Success : StatusCode::IoError;
}

void NeuralVocoderModel::Clear() {
    // The null module makes a later Run throw rather than use a module its owner has released.
    Initialize(nullptr, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace nwsinger2
