/*
 * Forwards its calls to an NWSyllableSeparatorImpl and turns the StatusCode into an integer
 * result. The implementation exists from construction on, so a Separate before Initialize is still
 * answered with a code.
 */
#include "engine/api/NWSyllableSeparator.h"

#include "engine/api/NWSyllableSeparatorImpl.h"

namespace nwsinger2 {

NWSyllableSeparator::NWSyllableSeparator() : impl_(std::make_unique<NWSyllableSeparatorImpl>()) {}

NWSyllableSeparator::~NWSyllableSeparator() = default;

int NWSyllableSeparator::Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks,
                                    const char* configText, size_t configSize) {
    return ToResultCode(impl_->Initialize(language, blocks, configText, configSize));
}

int NWSyllableSeparator::Separate(const std::string& text, std::vector<std::string>& syllables) {
    return ToResultCode(impl_->Separate(text, syllables));
}

}  // namespace nwsinger2
