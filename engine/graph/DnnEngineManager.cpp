/*
 * Builds and looks up one engine per model kind and language. Initialize adds the engines through
 * AddEngine, which stores one only after its model has been set, so the map holds no half-prepared
 * engine. A failure stops Initialize but leaves the engines added before it in the map until the
 * next Clear.
 */
#include "engine/graph/DnnEngineManager.h"

#include "engine/voice/DnnModuleManager.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

const StatusCode kNoModel(5);

}  // namespace

StatusCode DnnEngineManager::Initialize(const DnnVoice& voice) {
    // Keys left from an earlier voice would make AddEngine refuse the new ones as duplicates.
    Clear();
    for (const int32_t language : voice.GetLanguageIds()) {
        const StatusCode status = AddEngine(voice, DnnModuleKind::UNIQUE_CTXNN, language);
        if (status != StatusCode::Success) return status;
    }
    // The common context model is optional: a voice without it still needs
    // its acoustic models' engines.
    if (!voice.GetLanguageIds().empty() &&
        voice.GetModuleManager().FindModel(DnnModuleKind::COMMON_CTXNN, 0) != nullptr) {
        const StatusCode status = AddEngine(voice, DnnModuleKind::COMMON_CTXNN, 0);
        if (status != StatusCode::Success) return status;
    }
    for (const DnnModuleKind kind : {DnnModuleKind::FFNN, DnnModuleKind::CNN1, DnnModuleKind::CNN2}) {
        const StatusCode status = AddEngine(voice, kind, 0);
        if (status != StatusCode::Success) return status;
    }
    return StatusCode::Success;
}

StatusCode DnnEngineManager::AddEngine(const DnnVoice& voice, DnnModuleKind kind, int32_t language) {
    DnnModel* model = voice.GetModuleManager().GetModel(kind, language);
    if (model == nullptr) return kNoModel;
    // The key keeps the language that was asked for, even when the model came from the fallback to
    // language 0.
    const DnnModuleKey key{kind, language};
    if (engines_.count(key) != 0) return kNoModel;
    auto engine = std::make_unique<DnnEngine>();
    const StatusCode status = engine->Set(model);
    if (status != StatusCode::Success) return status;
    engines_.emplace(key, std::move(engine));
    return StatusCode::Success;
}

DnnEngine* DnnEngineManager::FindEngine(DnnModuleKind kind, int32_t language) const {
    auto found = engines_.find(DnnModuleKey{kind, language});
    // Asking for language 3 tries {kind, 3}, then {kind, 0}; for language 0 a second search would
    // only repeat the first.
    if (found == engines_.end() && language != 0) found = engines_.find(DnnModuleKey{kind, 0});
    return found != engines_.end() ? found->second.get() : nullptr;
}

void DnnEngineManager::Clear() {
    for (auto& entry : engines_) entry.second->Clear();
    engines_.clear();
}

}  // namespace nwsinger2
