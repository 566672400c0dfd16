/*
 * Binds a voice's model library at run time and hands out processors that call its entry points.
 * Loading must succeed before processors are made, since they copy the model handle and a function
 * address from the library. The label compiler does not depend on the library: it is read from the
 * stream given at construction.
 */
#include "engine/voice/XlaModule.h"

#include "engine/voice/DnnLabelCompiler.h"
#include "engine/voice/ModelLibraryBinding.h"

namespace nwsinger2 {

namespace {

const char* RunEntryPointOf(DnnModuleKind kind) {
    switch (kind) {
        case DnnModuleKind::FFNN: return "RunFFNN";
        case DnnModuleKind::CNN1: return "RunCNN1";
        case DnnModuleKind::CNN2: return "RunCNN2";
        case DnnModuleKind::DURNN: return "RunDURNN";
        default: return nullptr;
    }
}

}  // namespace

bool XlaModule::Processor::Run(const float* input, uint64_t, float* output, uint64_t) {
    // The entry point takes no sizes, so both buffers must already have the lengths the library
    // expects.
    return run_(handle_, input, output) != 0;
}

XlaModule::XlaModule(IInputStream& stream, const LabelAnalyzer& format, LabelPatternPool& patterns)
    : stream_(stream), format_(format), patterns_(patterns) {}

XlaModule::~XlaModule() {
    Unload();
    library_.Free();
}

bool XlaModule::IsPlainLibraryName(const std::string& name) {
    return nwsinger2::IsPlainLibraryName(name);
}

StatusCode XlaModule::Load(const std::string& name, uint32_t threads, const std::vector<std::string>& folders) {
    Unload();
    if (!LoadLibraryFromFolders(library_, name, folders)) {
        Unload();
        return StatusCode::InvalidInputError;
    }

    const auto initialize = reinterpret_cast<InitializeFunction>(library_.GetFunction("Initialize"));
    if (initialize == nullptr) {
        Unload();
        return StatusCode::InvalidInputError;
    }
    char text[kModelHandleTextSize] = {};
    if (initialize(threads, text) == 0) {
        Unload();
        return StatusCode::InvalidInputError;
    }
    const int64_t handle = ReadModelHandle(text);
    // Zero marks the unloaded state, so it cannot serve as a handle. The member is set only after
    // this check, which keeps Unload from calling Finalize on a load that failed.
    if (handle == 0) {
        Unload();
        return StatusCode::InvalidInputError;
    }
    modelHandle_ = handle;
    return StatusCode::Success;
}

void XlaModule::Unload() {
    // A load that failed after binding the library still has it mapped.
    if (modelHandle_ != 0) {
        // Finalize is code inside the library, so it has to run before the library is freed.
        const auto finalize = reinterpret_cast<FinalizeFunction>(library_.GetFunction("Finalize"));
        if (finalize != nullptr) finalize(modelHandle_);
    }
    library_.Free();
    modelHandle_ = 0;
}

std::unique_ptr<IDnnLabelCompiler> XlaModule::CreateLabelCompiler() {
    auto compiler = std::make_unique<DnnLabelCompiler>(format_, patterns_);
    // Reads from wherever the stream stands now, so the call must come when the definitions are
    // next in it.
    if (compiler->Load(stream_) != StatusCode::Success) return nullptr;
    return compiler;
}

std::unique_ptr<IDnnManager::IProcessor> XlaModule::CreateProcessor(const DnnModuleKey& key) {
    const char* entryPoint = RunEntryPointOf(key.kind);
    if (entryPoint == nullptr) return nullptr;
    const auto run = reinterpret_cast<RunFunction>(library_.GetFunction(entryPoint));
    if (run == nullptr) return nullptr;
    // The processor must not run after Unload or another Load, which free the library its address
    // points into.
    return std::make_unique<Processor>(modelHandle_, run);
}

}  // namespace nwsinger2
