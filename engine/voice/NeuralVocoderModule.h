#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/voice/DynamicLibrary.h"
#include "engine/voice/INeuralVocoderModule.h"

namespace nwsinger2 {

// A neural vocoder that lives in a library shipped with the voice, bound by
// name (the second name serves when the first is not exported):
//   int32 InitializeVocoder ("Initialize")(uint32 threads, uint32 segment
//         length, uint32 frame period, char text[51])  non-zero on success;
//         the text holds the model handle in decimal
//   void FinalizeVocoder ("Finalize")(int64 handle)
//   int32 RunNV ("Run")(int64 handle, bool continuing, const float* frame
//         features, const float* sample features or null, const float*
//         recurrent features or null, float* output)  non-zero on success
class NeuralVocoderModule : public INeuralVocoderModule {
public:
    using InitializeFunction = int32_t (*)(uint32_t threads, uint32_t segmentLength, uint32_t framePeriod, char* text);
    using FinalizeFunction = void (*)(int64_t handle);
    using RunFunction = int32_t (*)(int64_t handle, bool continuing, const float* frameFeatures,
                                    const float* sampleFeatures, const float* recurrentFeatures, float* output);

    NeuralVocoderModule() = default;
    ~NeuralVocoderModule() override;
    NeuralVocoderModule(const NeuralVocoderModule&) = delete;
    NeuralVocoderModule& operator=(const NeuralVocoderModule&) = delete;

    // Loads the library from the first of the folders that holds it (the name
    // must be a plain file name) and initialises it. False, with nothing held,
    // when it cannot be found, bound or initialised, gives no handle, or the
    // segment length or frame period do not fit the library's 32-bit arguments.
    bool Load(const std::string& name, uint32_t threads, uint64_t segmentLength, uint64_t framePeriod,
              const std::vector<std::string>& folders);

    // Finalises the model when there is one and frees the library.
    void Unload() override;
    // False without a model, with no frame features or no room for output,
    // or when the library reports failure.
    bool Run(bool continuing, const std::vector<float>& frameFeatures, const std::vector<float>& sampleFeatures,
             const std::vector<float>& recurrentFeatures, std::vector<float>& output) override;

    int64_t GetModelHandle() const { return modelHandle_; }

private:
    void* FindEntryPoint(const char* name, const char* fallback) const;

    DynamicLibrary library_;
    int64_t modelHandle_ = 0;
    RunFunction run_ = nullptr;
};

}  // namespace nwsinger2
