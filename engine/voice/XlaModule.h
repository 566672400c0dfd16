#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/core/StreamForward.h"
#include "engine/voice/DynamicLibrary.h"
#include "engine/voice/IDnnModuleLoader.h"
#include "engine/voice/ModelLibraryBinding.h"

namespace nwsinger2 {

class LabelAnalyzer;
class LabelPatternPool;

// The runtime of voices whose acoustic and duration networks live in a model
// library shipped with the voice. The library is bound by name:
//   int32 Initialize(uint32 threads, char text[51])  non-zero on success; the
//                                                    text holds the model handle
//                                                    in decimal
//   void Finalize(int64 handle)
//   int32 RunFFNN/RunCNN1/RunCNN2/RunDURNN(int64 handle, const float* input,
//                                          float* output)  non-zero on success
// The voice's settings give the buffer sizes; the library must agree with them.
class XlaModule : public IDnnModuleLoader {
public:
    using InitializeFunction = int32_t (*)(uint32_t threads, char* text);
    using FinalizeFunction = void (*)(int64_t handle);
    using RunFunction = int32_t (*)(int64_t handle, const float* input, float* output);

    // Runs one module's entry point with the handle that was current at its creation.
    class Processor : public IDnnManager::IProcessor {
    public:
        Processor(int64_t handle, RunFunction run) : handle_(handle), run_(run) {}
        bool Run(const float* input, uint64_t inputCount, float* output, uint64_t outputCount) override;
        // The library does not tell its sizes: the voice settings are the only word on them.
        bool AcceptsSegment(uint64_t, uint64_t) const override { return true; }

    private:
        int64_t handle_;
        RunFunction run_;
    };

    XlaModule(IInputStream& stream, const LabelAnalyzer& format, LabelPatternPool& patterns);
    ~XlaModule() override;

    // Loads the library named by the voice from the first of the folders that
    // holds it, and initialises it. 0 on success, 5 otherwise. The name must be
    // a plain file name: the library comes only from the folders given.
    StatusCode Load(const std::string& name, uint32_t threads, const std::vector<std::string>& folders);

    void Unload() override;
    std::unique_ptr<IDnnLabelCompiler> CreateLabelCompiler() override;
    std::unique_ptr<IDnnManager::IProcessor> CreateProcessor(const DnnModuleKey& key) override;

    int64_t GetModelHandle() const { return modelHandle_; }

    // A plain file name: not empty, no folder part, no "..".
    static bool IsPlainLibraryName(const std::string& name);

private:
    IInputStream& stream_;
    const LabelAnalyzer& format_;
    LabelPatternPool& patterns_;
    DynamicLibrary library_;
    int64_t modelHandle_ = 0;
};

}  // namespace nwsinger2
