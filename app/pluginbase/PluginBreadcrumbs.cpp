/*
 * Builds short texts about the voice and the state being loaded, and passes breadcrumbs on to the
 * reporter when there is one.
 */
#include "app/pluginbase/PluginBreadcrumbs.h"

#include "app/common/CommonUtilities.h"
#include "app/reporter/SentryWrapper.h"
#include "app/songtrack/SongTrackTreeIds.h"

namespace cantelo {

namespace {

const juce::Identifier kVersionOfVoice{"VoiceVersion"};

}  // namespace

void AddPluginBreadcrumb(SentryWrapper* reporter, const juce::String& text) {
    if (reporter != nullptr) reporter->AddBreadcrumb(false, text);
}

// A voice without a version property gives empty text for it, so the breadcrumb then ends at ",
// Ver:".
juce::String VoiceBreadcrumb(const juce::ValueTree& voiceInformation) {
    return "Voice:" + CommonUtilities::RemoveExtension(voiceInformation[SongTrackTreeIds::kVoiceFileName].toString()) +
           ", Ver:" + voiceInformation[kVersionOfVoice].toString();
}

juce::String LoadStateBreadcrumb(bool dirty) {
    return juce::String("LoadStateInformation is_state_information_dirty_ = ") + (dirty ? "true" : "false");
}

}  // namespace cantelo
