#include "engine/voice/HmmVoiceSetManager.h"

namespace nwsinger2 {

bool HmmVoiceSetManager::AddLanguage(int32_t languageId, const LabelAnalyzer& analyzer, const Vectors& durationCodes,
                                     IInputStream& stream) {
    auto module = std::make_unique<LanguageModule>(languageId);
    if (!module->GetVoiceSet().Load(analyzer, stream)) return false;
    module->SetDurationCodes(durationCodes);
    const uint64_t voices = module->GetVoiceSet().GetVoiceCount();
    // The interpolation between voices weighs them by these codes, so each
    // code needs one element per voice once there is more than one voice.
    if (voices >= 2 && !durationCodes.empty() && durationCodes.front().size() != voices) return false;
    modules_.push_back(std::move(module));
    return true;
}

const HmmVoiceSetManager::LanguageModule* HmmVoiceSetManager::FindModule(int32_t languageId) const {
    for (const auto& module : modules_) {
        if (module->GetLanguageId() == languageId) return module.get();
    }
    for (const auto& module : modules_) {
        if (module->GetLanguageId() == 0) return module.get();
    }
    return nullptr;
}

const HmmVoiceSetManager::LanguageModule* HmmVoiceSetManager::GetModule(uint64_t index) const {
    return index < modules_.size() ? modules_[index].get() : nullptr;
}

}  // namespace nwsinger2
