/*
 * Runs a vocoder network that lives in a dynamic library. Load finds the entry points and has the
 * library create a model, whose handle then goes into each Run and finally into Unload. The handle
 * and run function are stored only after every step has succeeded; earlier exits go through
 * Unload, which releases the library.
 */
#include "engine/voice/NeuralVocoderModule.h"

#include <limits>

#include "engine/voice/ModelLibraryBinding.h"

namespace nwsinger2 {

namespace {

constexpr const char* kInitializeName = "InitializeVocoder";
constexpr const char* kInitializeFallback = "Initialize";
constexpr const char* kFinalizeName = "FinalizeVocoder";
constexpr const char* kFinalizeFallback = "Finalize";
constexpr const char* kRunName = "RunNV";
constexpr const char* kRunFallback = "Run";

bool FitsLibraryArgument(uint64_t value) {
    return value <= std::numeric_limits<uint32_t>::max();
}

const float* DataOrNull(const std::vector<float>& values) {
    return values.empty() ? nullptr : values.data();
}

}  // namespace

NeuralVocoderModule::~NeuralVocoderModule() {
    Unload();
}

// The specific name is tried first, then the general one; null when the library has neither.
void* NeuralVocoderModule::FindEntryPoint(const char* name, const char* fallback) const {
    void* function = library_.GetFunction(name);
    return function != nullptr ? function : library_.GetFunction(fallback);
}

bool NeuralVocoderModule::Load(const std::string& name, uint32_t threads, uint64_t segmentLength, uint64_t framePeriod,
                               const std::vector<std::string>& folders) {
    Unload();
    // A library told a truncated segment would fill a buffer of another size.
    if (!FitsLibraryArgument(segmentLength) || !FitsLibraryArgument(framePeriod) ||
        !LoadLibraryFromFolders(library_, name, folders)) {
        Unload();
        return false;
    }
    const auto initialize = reinterpret_cast<InitializeFunction>(FindEntryPoint(kInitializeName, kInitializeFallback));
    const auto run = reinterpret_cast<RunFunction>(FindEntryPoint(kRunName, kRunFallback));
    // The finalizer is not required here; Unload skips it when absent.
    if (initialize == nullptr || run == nullptr) {
        Unload();
        return false;
    }
    // Zero-filled, so a library that writes nothing yields handle 0 and the load fails.
    char text[kModelHandleTextSize] = {};
    if (initialize(threads, static_cast<uint32_t>(segmentLength), static_cast<uint32_t>(framePeriod), text) == 0) {
        Unload();
        return false;
    }
    const int64_t handle = ReadModelHandle(text);
    if (handle == 0) {
        Unload();
        return false;
    }
    modelHandle_ = handle;
    run_ = run;
    return true;
}

void NeuralVocoderModule::Unload() {
    if (modelHandle_ != 0) {
        // The finalizer's code lies inside the library, so it must run before Free. Zeroing the
        // handle afterwards keeps a repeated Unload from finalizing twice.
        const auto finalize = reinterpret_cast<FinalizeFunction>(FindEntryPoint(kFinalizeName, kFinalizeFallback));
        if (finalize != nullptr) finalize(modelHandle_);
    }
    run_ = nullptr;
    modelHandle_ = 0;
    library_.Free();
}

bool NeuralVocoderModule::Run(bool continuing, const std::vector<float>& frameFeatures,
                              const std::vector<float>& sampleFeatures, const std::vector<float>& recurrentFeatures,
                              std::vector<float>& output) {
    // No lengths are passed to the library, so the caller must size the vectors to match the
    // segment given to Load. Empty sample or recurrent features are allowed and arrive as null.
    if (run_ == nullptr || frameFeatures.empty() || output.empty()) return false;
    return run_(modelHandle_, continuing, frameFeatures.data(), DataOrNull(sampleFeatures),
                DataOrNull(recurrentFeatures), output.data()) != 0;
}

}  // namespace nwsinger2
