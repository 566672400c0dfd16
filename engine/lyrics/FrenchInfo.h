#pragma once

#include "engine/core/Configuration.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/lyrics/VowelLanguageInfo.h"

namespace nwsinger2 {

// French lyrics: no marks; characters that are vowel letters weigh 2.
class FrenchInfo : public VowelLanguageInfo {
public:
    bool Initialize(const Configuration& configuration);

    int32_t GetLanguage() const override;
    double GetTextWeight(const std::string& text) const override;

private:
    Utf8CharRange charRange_;
};

}  // namespace nwsinger2
