#include "engine/voice/XlaModule.h"

#include <cerrno>
#include <cstdlib>

#include "engine/voice/DnnLabelCompiler.h"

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

// The whole text must be a decimal signed 64-bit number.
bool ParseModelHandle(const char* text, int64_t& handle) {
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0') return false;
    handle = value;
    return true;
}

}  // namespace

bool XlaModule::Processor::Run(const float* input, uint64_t, float* output, uint64_t) {
    return run_(handle_, input, output) != 0;
}

XlaModule::XlaModule(IInputStream& stream, const LabelAnalyzer& format, LabelPatternPool& patterns)
    : stream_(stream), format_(format), patterns_(patterns) {}

XlaModule::~XlaModule() {
    Unload();
    library_.Free();
}

bool XlaModule::IsPlainLibraryName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

StatusCode XlaModule::Load(const std::string& name, uint32_t threads, const std::vector<std::string>& folders) {
    Unload();
    // A voice is outside data: its library name may not reach beyond the
    // caller's folders, nor fall back to the system's search for libraries.
    if (!IsPlainLibraryName(name)) return StatusCode::InvalidInputError;
    bool loaded = false;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        if ((loaded = library_.Load(folder + "/" + name))) break;
    }
    if (!loaded) {
        Unload();
        return StatusCode::InvalidInputError;
    }

    const auto initialize = reinterpret_cast<InitializeFunction>(library_.GetFunction("Initialize"));
    if (initialize == nullptr) {
        Unload();
        return StatusCode::InvalidInputError;
    }
    char text[kHandleTextSize] = {};
    if (initialize(threads, text) == 0) {
        Unload();
        return StatusCode::InvalidInputError;
    }
    text[kHandleTextSize - 1] = '\0';
    int64_t handle = 0;
    if (!ParseModelHandle(text, handle) || handle == 0) {
        Unload();
        return StatusCode::InvalidInputError;
    }
    modelHandle_ = handle;
    return StatusCode::Success;
}

void XlaModule::Unload() {
    if (modelHandle_ == 0) return;
    const auto finalize = reinterpret_cast<FinalizeFunction>(library_.GetFunction("Finalize"));
    if (finalize != nullptr) finalize(modelHandle_);
    library_.Free();
    modelHandle_ = 0;
}

std::unique_ptr<IDnnLabelCompiler> XlaModule::CreateLabelCompiler() {
    auto compiler = std::make_unique<DnnLabelCompiler>(format_, patterns_);
    if (compiler->Load(stream_) != StatusCode::Success) return nullptr;
    return compiler;
}

std::unique_ptr<IDnnManager::IProcessor> XlaModule::CreateProcessor(const DnnModuleKey& key) {
    const char* entryPoint = RunEntryPointOf(key.kind);
    if (entryPoint == nullptr) return nullptr;
    const auto run = reinterpret_cast<RunFunction>(library_.GetFunction(entryPoint));
    if (run == nullptr) return nullptr;
    return std::make_unique<Processor>(modelHandle_, run);
}

}  // namespace nwsinger2
