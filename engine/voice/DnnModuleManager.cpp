/*
 * Builds the modules of a voice from a loader and looks them up by kind and id. Load runs
 * LoadModules, which pairs each model from CreateModel with a label compiler and enters the pair
 * in the module map through Insert. Three lists own the compilers, processors and models, while
 * the map and the models hold plain pointers into them. Pointers handed out by the lookups
 * therefore last only until Clear or the next Load.
 */
#include "engine/voice/DnnModuleManager.h"

#include <limits>
#include <string>

#include "engine/core/Configuration.h"
#include "engine/core/StringHelpers.h"
#include "engine/voice/DnnModuleName.h"
#include "engine/voice/DnnPartialLabelCompiler.h"
#include "engine/voice/VoiceSettingReader.h"

namespace nwsinger2 {

namespace {

constexpr const char* kUseDurationQuestionKey = "USE_DURNN_QUESTION";
constexpr const char* kFrameContextDimensionsKey = "FRAME_CONTEXT_DIMENSIONS";
constexpr const char* kStateContextDimensionsKey = "STATE_CONTEXT_DIMENSIONS";
constexpr const char* kPhonemeContextDimensionsKey = "PHONEME_CONTEXT_DIMENSIONS";

// Divides first, because the product itself would wrap unnoticed. A zero a skips the division and
// gives product 0; on false, product is left as it was.
bool MultiplyWithoutOverflow(uint64_t a, uint64_t b, uint64_t& product) {
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return false;
    product = a * b;
    return true;
}

bool IsConvolutional(DnnModuleKind kind) {
    return kind == DnnModuleKind::CNN1 || kind == DnnModuleKind::CNN2;
}

}  // namespace

DnnModuleManager::~DnnModuleManager() {
    Clear();
}

void DnnModuleManager::Clear() {
    // Users go before what they point to: the map refers to models and compilers, and the models
    // refer to processors.
    modules_.clear();
    models_.clear();
    processors_.clear();
    compilers_.clear();
}

StatusCode DnnModuleManager::Load(const Configuration& configuration, IDnnModuleLoader& loader,
                                  const std::vector<int32_t>& languageIds) {
    Clear();
    try {
        // Both a failing status and an exception, such as one from parsing a number, end in Clear,
        // so a half-built set of modules is not kept.
        const StatusCode status = LoadModules(configuration, loader, languageIds);
        if (status != StatusCode::Success) Clear();
        return status;
    } catch (...) {
        Clear();
        throw;
    }
}

StatusCode DnnModuleManager::LoadModules(const Configuration& configuration, IDnnModuleLoader& loader,
                                         const std::vector<int32_t>& languageIds) {
    const auto addModule = [&](const DnnModuleKey& key, IDnnLabelCompiler* compiler) {
        DnnModel* model = nullptr;
        // An absent model counts as success and adds no map entry, though the compiler made for it
        // stays in compilers_. A key that is already taken becomes InvalidInputError.
        switch (CreateModel(configuration, loader, key, model)) {
            case Outcome::Absent: return StatusCode::Success;
            case Outcome::Refused: return StatusCode::IoError;
            case Outcome::Created: break;
        }
        return Insert(key, model, compiler) ? StatusCode::Success : StatusCode::InvalidInputError;
    };

    IDnnLabelCompiler* voiceCompiler = CreateLabelCompiler(loader);
    if (voiceCompiler == nullptr) return StatusCode::InvalidInputError;

    if (!languageIds.empty()) {
        // The compiler is created before its model and even if that model turns out absent, which
        // keeps the loader's sequence of calls the same. A language id listed twice fails at
        // Insert when both models exist.
        for (int32_t id : languageIds) {
            IDnnLabelCompiler* compiler = CreateLabelCompiler(loader);
            if (compiler == nullptr) return StatusCode::InvalidInputError;
            const StatusCode status = addModule({DnnModuleKind::UNIQUE_CTXNN, id}, compiler);
            if (status != StatusCode::Success) return status;
        }
        IDnnLabelCompiler* commonCompiler = CreateLabelCompiler(loader);
        if (commonCompiler == nullptr) return StatusCode::InvalidInputError;
        const StatusCode status = addModule({DnnModuleKind::COMMON_CTXNN, 0}, commonCompiler);
        if (status != StatusCode::Success) return status;
    }

    // These three kinds share the one voice-wide compiler, so their entries differ only in the
    // model.
    for (DnnModuleKind kind : {DnnModuleKind::FFNN, DnnModuleKind::CNN1, DnnModuleKind::CNN2}) {
        const StatusCode status = addModule({kind, 0}, voiceCompiler);
        if (status != StatusCode::Success) return status;
    }

    // An empty setting counts as false; text that is neither true nor false fails the load.
    const std::string& useDurationQuestion = configuration.Get(kUseDurationQuestionKey);
    const bool durationHasOwnCompiler = IsTrueString(useDurationQuestion);
    if (!useDurationQuestion.empty() && !durationHasOwnCompiler && !IsFalseString(useDurationQuestion))
        return StatusCode::IoError;
    IDnnLabelCompiler* durationCompiler = nullptr;
    if (durationHasOwnCompiler) {
        durationCompiler = CreateLabelCompiler(loader);
        if (durationCompiler == nullptr) return StatusCode::InvalidInputError;
    } else {
        // The duration model sees the state and phoneme features, which follow the frame features.
        const VoiceSettingReader reader(configuration, 0);
        const uint64_t frameDimensions = reader.GetUnsigned(kFrameContextDimensionsKey, 0);
        const uint64_t stateDimensions = reader.GetUnsigned(kStateContextDimensionsKey, 0);
        const uint64_t phonemeDimensions = reader.GetUnsigned(kPhonemeContextDimensionsKey, 0);
        const uint64_t begin = stateDimensions + frameDimensions;
        // Unsigned sums wrap, so a result smaller than one of its terms reveals an overflow. With
        // 3 frame, 5 state and 10 phoneme dimensions, begin is 8 and the range ends before 18.
        if (begin < stateDimensions || begin + phonemeDimensions < begin) return StatusCode::IoError;
        // The partial compiler is built on voiceCompiler, which compilers_ also owns; growing the
        // list moves only the owning pointers, so the compiler itself stays in place.
        compilers_.push_back(
            std::make_unique<DnnPartialLabelCompiler>(*voiceCompiler, begin, begin + phonemeDimensions));
        durationCompiler = compilers_.back().get();
    }
    return addModule({DnnModuleKind::DURNN, 0}, durationCompiler);
}

IDnnLabelCompiler* DnnModuleManager::CreateLabelCompiler(IDnnModuleLoader& loader) {
    std::unique_ptr<IDnnLabelCompiler> compiler = loader.CreateLabelCompiler();
    if (compiler == nullptr) return nullptr;
    compilers_.push_back(std::move(compiler));
    return compilers_.back().get();
}

DnnModuleManager::Outcome DnnModuleManager::CreateModel(const Configuration& configuration, IDnnModuleLoader& loader,
                                                        const DnnModuleKey& key, DnnModel*& model) {
    // The processor comes first even when the settings are missing: a runtime
    // that reads its models from the voice stream stays in step that way.
    std::unique_ptr<IDnnManager::IProcessor> processor = loader.CreateProcessor(key);
    if (processor == nullptr) return Outcome::Absent;
    const std::string name = MakeDnnModuleName(static_cast<int32_t>(key.kind), key.id);
    // From here on, an early return destroys the processor, since the local pointer still owns it.
    if (!DnnModel::HasDnnModelSettings(name, configuration)) return Outcome::Absent;
    auto created = std::make_unique<DnnModel>();
    if (created->Initialize(name, processor.get(), configuration, IsSplittableDnnModuleKind(key.kind)) !=
        StatusCode::Success)
        return Outcome::Absent;

    const uint64_t segment = created->GetSegmentLength();
    if (created->IsSplittable() && segment == 0) return Outcome::Refused;
    // The segment must exceed the crossfade: 200 frames are refused, 201 pass.
    if (IsConvolutional(key.kind) && segment <= kCnnCrossfadeFrames) return Outcome::Refused;
    uint64_t inputCount = 0;
    uint64_t outputCount = 0;
    // Run multiplies the same sizes without a check, so they are tested here once, as float counts
    // and again as byte sizes.
    if (!MultiplyWithoutOverflow(segment, created->GetInputDimensions(), inputCount) ||
        !MultiplyWithoutOverflow(segment, created->GetOutputDimensions(), outputCount) ||
        inputCount > std::numeric_limits<uint64_t>::max() / sizeof(float) ||
        outputCount > std::numeric_limits<uint64_t>::max() / sizeof(float))
        return Outcome::Refused;
    if (!processor->AcceptsSegment(inputCount, outputCount)) return Outcome::Refused;

    // Ownership moves to the lists only after all checks have passed. The model keeps the raw
    // processor pointer from Initialize, which stays valid because the move does not relocate the
    // processor.
    processors_.push_back(std::move(processor));
    models_.push_back(std::move(created));
    model = models_.back().get();
    return Outcome::Created;
}

bool DnnModuleManager::Insert(const DnnModuleKey& key, DnnModel* model, IDnnLabelCompiler* compiler) {
    // emplace leaves an existing entry untouched and reports false in second.
    return modules_.emplace(key, Module{model, compiler}).second;
}

const DnnModuleManager::Module* DnnModuleManager::Find(DnnModuleKind kind, int32_t id) const {
    // An id without its own module falls back to id 0 of the same kind: COMMON_CTXNN with id 3
    // finds the entry stored under 0. The result is null when neither exists.
    auto found = modules_.find({kind, id});
    if (found == modules_.end() && id != 0) found = modules_.find({kind, 0});
    return found != modules_.end() ? &found->second : nullptr;
}

DnnModel* DnnModuleManager::GetModel(DnnModuleKind kind, int32_t id) const {
    const Module* module = Find(kind, id);
    return module != nullptr ? module->model : nullptr;
}

// Gives the same answer as GetModel, including the fallback to id 0 and null for an absent module.
DnnModel* DnnModuleManager::FindModel(DnnModuleKind kind, int32_t id) const {
    return GetModel(kind, id);
}

IDnnLabelCompiler* DnnModuleManager::GetLabelCompiler(DnnModuleKind kind, int32_t id) const {
    const Module* module = Find(kind, id);
    return module != nullptr ? module->compiler : nullptr;
}

}  // namespace nwsinger2
