/*
 * Compares voice versions, decides whether a program version may use a voice, and picks a
 * speaker's name by language. The methods only read the record they are called on and what they
 * are passed.
 */
#include "app/document/VoiceCatalogueRecords.h"

#include "app/common/CommonUtilities.h"

namespace cantelo {

VocoderInformation_V2::~VocoderInformation_V2() = default;
SpecialSymbolInformation::~SpecialSymbolInformation() = default;
VoiceInformation_V2::~VoiceInformation_V2() = default;
SpeakerInformation_V2::~SpeakerInformation_V2() = default;

bool VoiceInformation_V2::operator==(const VoiceInformation_V2& other) const {
    return voiceFileName == other.voiceFileName && version == other.version && hash == other.hash &&
           activeAfterThisVersion == other.activeAfterThisVersion && libraryFileName == other.libraryFileName &&
           libraryVersion == other.libraryVersion && libraryHash == other.libraryHash;
}

bool VoiceInformation_V2::IsActiveForVersion(const juce::String& applicationVersion) const {
    return activeAfterThisVersion.isEmpty() || CompareVersionStrings(applicationVersion, activeAfterThisVersion) >= 0;
}

namespace {

bool BeginsWithLanguage(const juce::String& language, const juce::String& wanted) {
    // Only the first two letters count, so "en-US" answers a request for "EN". An empty request
    // matches every entry, which makes the first one win.
    return language.substring(0, 2).startsWithIgnoreCase(wanted.substring(0, 2));
}

}  // namespace

juce::String SpeakerInformation_V2::GetLocalizedName(const juce::String& language) const {
    if (localizedInfos.empty()) return {};
    for (const auto& entry : localizedInfos)
        if (BeginsWithLanguage(entry.language, language)) return entry.localizedName;
    // Reached only after the whole list failed to match, so an English entry listed first cannot
    // displace a later one in the wanted language.
    for (const auto& entry : localizedInfos)
        if (BeginsWithLanguage(entry.language, "en")) return entry.localizedName;
    return localizedInfos.front().localizedName;
}

}  // namespace cantelo
