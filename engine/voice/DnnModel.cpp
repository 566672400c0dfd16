/*
 * Holds the sizes of one network and passes segments of floats to its processor. Initialize must
 * succeed before Run, which throws without a processor.
 */
#include "engine/voice/DnnModel.h"

#include <stdexcept>

#include "engine/core/Configuration.h"

namespace nwsinger2 {

bool DnnModel::HasDnnModelSettings(const std::string& name, const Configuration& configuration) {
    for (const char* suffix : {kInputDimensionsSuffix, kOutputDimensionsSuffix, kSegmentLengthSuffix})
        if (configuration.Get(name + suffix).empty()) return false;
    return true;
}

StatusCode DnnModel::Initialize(const std::string& name, IDnnManager::IProcessor* processor,
                                const Configuration& configuration, bool splittable) {
    if (!HasDnnModelSettings(name, configuration)) return StatusCode::IoError;
    // The numbers are parsed before the processor is stored, so on a new model a conversion error
    // leaves Run still refusing to work.
    inputDimensions_ = std::stoull(configuration.Get(name + kInputDimensionsSuffix));
    outputDimensions_ = std::stoull(configuration.Get(name + kOutputDimensionsSuffix));
    segmentLength_ = std::stoull(configuration.Get(name + kSegmentLengthSuffix));
    processor_ = processor;
    splittable_ = splittable;
    return StatusCode::Success;
}

StatusCode DnnModel::Run(const float* input, float* output) {
    if (processor_ == nullptr) throw std::logic_error("DnnModel::Run() Not set.");
    std::lock_guard<std::mutex> lock(mutex_);
    // Lengths are counts of floats, not bytes: a segment of 100 frames with 5 input dimensions
    // passes 500.
    const bool ran =
        processor_->Run(input, segmentLength_ * inputDimensions_, output, segmentLength_ * outputDimensions_);
    return ran ? StatusCode::Success : StatusCode::IoError;
}

}  // namespace nwsinger2
