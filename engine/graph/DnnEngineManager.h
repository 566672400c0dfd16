#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/StatusCode.h"
#include "engine/voice/DnnEngine.h"
#include "engine/voice/DnnModuleKind.h"

namespace nwsinger2 {

class DnnVoice;

// The synthesizer's own runners of the voice's models, one per module kind
// and language, so that synthesizers of one voice never share an engine.
class DnnEngineManager {
public:
    DnnEngineManager() = default;
    DnnEngineManager(const DnnEngineManager&) = delete;
    DnnEngineManager& operator=(const DnnEngineManager&) = delete;
    ~DnnEngineManager() { Clear(); }

    // Engines for the context models of every voice language, the common
    // context model when the voice has one, then FFNN, CNN1 and CNN2; stops at
    // the first model the voice lacks and returns its code.
    StatusCode Initialize(const DnnVoice& voice);
    // 5 when the voice has no such model (a language falls back to 0) or the
    // key has an engine already.
    StatusCode AddEngine(const DnnVoice& voice, DnnModuleKind kind, int32_t language);
    // The exact key, else for a language other than 0 the key of language 0.
    DnnEngine* FindEngine(DnnModuleKind kind, int32_t language) const;
    void Clear();
    uint64_t GetEngineCount() const { return engines_.size(); }

private:
    std::map<DnnModuleKey, std::unique_ptr<DnnEngine>> engines_;
};

}  // namespace nwsinger2
