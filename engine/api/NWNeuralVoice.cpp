#include "engine/api/NWNeuralVoice.h"

#include "engine/core/Languages.h"
#include "engine/core/StatusCode.h"
#include "engine/graph/DnnSynthesizerBuilder.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/OnnxRuntimeLibrary.h"
#include "engine/voice/OrtException.h"

namespace nwsinger2 {

// The voice sits below the synthesizer graph, so the facade that owns it
// hands it the graph's builder.
NWNeuralVoice::NWNeuralVoice() : voice_(std::make_unique<NeuralVoice>()) {
    voice_->SetSynthesizerBuilder(&BuildDnnSynthesizer);
}

NWNeuralVoice::~NWNeuralVoice() = default;

// The voice tells why a load failed (a number that is none, a count out of
// range, memory); to the caller every failure means the file makes no voice.
int NWNeuralVoice::Load(const std::string& path, const std::vector<std::string>& libraryFolders) {
    return voice_->Load(path, libraryFolders) == StatusCode::Success ? 0 : 2;
}

int NWNeuralVoice::GetLanguages(std::vector<std::string>& out) const {
    std::vector<int32_t> ids;
    voice_->GetLanguages(ids);
    out.clear();
    for (const int32_t id : ids) out.emplace_back(GetLanguageName(static_cast<uint32_t>(id)));
    return 0;
}

bool NWNeuralVoice::CheckModelRuntime(std::string& libraryName, std::string& why) {
    libraryName = ort::kLibraryFileName;
    why.clear();
    try {
        OnnxRuntimeLibrary::GetApi();
        return true;
    } catch (const Ort::Exception& refused) {
        why = refused.what();
        return false;
    }
}

}  // namespace nwsinger2
