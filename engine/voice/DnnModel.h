#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "engine/core/StatusCode.h"
#include "engine/voice/IDnnManager.h"

namespace nwsinger2 {

class Configuration;

// One network of a DNN voice: its runtime processor, its frame sizes and how
// many frames it takes per run. Runs are serialised by the model's own mutex,
// so different models run in parallel while one model never runs twice at once.
class DnnModel {
public:
    // Settings keys of a module: its name followed by these suffixes.
    static constexpr const char* kInputDimensionsSuffix = "_NUM_INPUT_DIMENSIONS";
    static constexpr const char* kOutputDimensionsSuffix = "_NUM_OUTPUT_DIMENSIONS";
    static constexpr const char* kSegmentLengthSuffix = "_SEGMENT_LENGTH";

    virtual ~DnnModel() = default;

    // True when the three settings of the module are present and not empty.
    static bool HasDnnModelSettings(const std::string& name, const Configuration& configuration);

    // 0, or 2 when a setting of the module is missing or empty. A value that is
    // not a number raises std::invalid_argument, a too large one std::out_of_range.
    StatusCode Initialize(const std::string& name, IDnnManager::IProcessor* processor,
                          const Configuration& configuration, bool splittable);

    // One segment: input holds segment length x input dimensions floats, output
    // room for segment length x output dimensions. 0, or 2 when the run fails.
    StatusCode Run(const float* input, float* output);

    uint64_t GetInputDimensions() const { return inputDimensions_; }
    uint64_t GetOutputDimensions() const { return outputDimensions_; }
    uint64_t GetSegmentLength() const { return segmentLength_; }
    bool IsSplittable() const { return splittable_; }
    IDnnManager::IProcessor* GetProcessor() const { return processor_; }

private:
    IDnnManager::IProcessor* processor_ = nullptr;
    uint64_t inputDimensions_ = 0;
    uint64_t outputDimensions_ = 0;
    uint64_t segmentLength_ = 0;
    bool splittable_ = false;
    std::mutex mutex_;
};

}  // namespace nwsinger2
