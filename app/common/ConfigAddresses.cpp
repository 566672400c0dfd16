// The folder and web-address accessors of Config.
#include <juce_audio_processors/juce_audio_processors.h>

#include "app/common/Config.h"
#include "app/common/SiteAddress.h"

#ifndef CANTELO_WEB_SITE_URL
#error "The build sets CANTELO_WEB_SITE_URL, the scheme and host of the maker's web site."
#endif

namespace cantelo {

namespace {

// Shared by the getter and the setter below, so both work on the same entry of config.json.
const juce::Identifier kWebSiteKey{"web_site_url"};

// "windows_" and the run kind, as the web site counts its visitors.
juce::String CampaignContent() {
    const auto wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    // JUCE leaves the type undefined when no plug-in wrapper created the code, so that case counts
    // as standalone. A VST3 wrapper, for example, gives "windows_plugin".
    const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Undefined ||
                            wrapper == juce::AudioProcessor::wrapperType_Standalone;
    return juce::String("windows_") + (standalone ? "standalone" : "plugin");
}

// The documents exist in Japanese and English.
juce::String DocumentLanguage(const juce::String& displayLanguage) {
    // Only the first two characters count, in either case: "ja_JP" and "JA" give "ja", while
    // "ko_KR" and an empty text give "en".
    return displayLanguage.substring(0, 2).equalsIgnoreCase("ja") ? "ja" : "en";
}

}  // namespace

// clang-format off
juce::File Config::GetDictionaryDirectory() const { return folders.dictionaryFolder; }
juce::File Config::GetVoicesDirectory() const { return folders.voicesFolder; }
juce::File Config::GetReporterDirectory() const { return folders.reporterFolder; }
juce::File Config::GetThirdPartyNoticeDirectory() const { return folders.noticeFolder; }
juce::File Config::GetHostDataDirectory() const { return folders.hostDataFolder; }
juce::File Config::GetPluginSettingsDirectory() const { return folders.pluginSettingsFolder; }
juce::File Config::GetFreezeDirectory() const { return folders.freezeFolder; }
juce::File Config::GetDocumentsDirectory() const { return folders.productDocumentsFolder; }
juce::File Config::GetFontFile() const { return folders.fontFile; }
juce::File Config::GetBackupDirectory() const { return folders.backupFolder; }
// Built anew on each call, unlike the stored paths above, so two calls can differ. Keep the result
// where one folder must be used throughout.
juce::File Config::GetLogDirectory() const { return folders.GetLogFolder(); }
// clang-format on

juce::String Config::GetWebSiteURL() {
    // A missing key comes back as void, whose text is empty, so it takes the same path as an
    // address that is refused.
    const juce::String usable = UsableSiteAddress(GetValue(kWebSiteKey).toString());
    // The build's value is returned without passing through UsableSiteAddress. It must have no
    // trailing "/" itself, since the methods below append paths that begin with one.
    return usable.isNotEmpty() ? usable : juce::String(CANTELO_WEB_SITE_URL);
}

void Config::SetWebSiteURL(const juce::String& value) {
    // Stored as given; the check happens on reading. An address that is refused there stays in the
    // file, while GetWebSiteURL answers with the build's.
    SetValue(kWebSiteKey, value);
}

juce::String Config::GetApiBaseURL() {
    return GetWebSiteURL() + "/api/v1";
}
juce::String Config::GetSiteURL() {
    return GetWebSiteURL() + "/";
}
juce::String Config::GetDownloadPageURL() {
    return GetWebSiteURL() + "/download/";
}
juce::String Config::GetManualURL() {
    return GetWebSiteURL() + "/song/manual/" + BuildManualQuery();
}
juce::String Config::GetInquiryURL() {
    return GetWebSiteURL() + "/inquiry/" + BuildInquiryQuery();
}

juce::String Config::GetTermsOfUseURL() {
    // GetDisplayLanguage settles an empty setting by the user's locale, so a Japanese system gets
    // the Japanese document before any language is chosen.
    return GetWebSiteURL() + "/static/pdf/" + DocumentLanguage(GetDisplayLanguage()) + "/terms.pdf";
}

juce::String Config::GetPrivacyPolicyURL() {
    return GetWebSiteURL() + "/static/pdf/" + DocumentLanguage(GetDisplayLanguage()) + "/privacy_policy.pdf";
}

juce::String Config::BuildInquiryQuery() {
    // Starts the query with "?", so it can only follow a path that has none yet.
    return "?utm_source=cantelo_song_editor&utm_medium=app&utm_campaign=inquiry&utm_content=" + CampaignContent();
}

juce::String Config::BuildManualQuery() {
    return "?os=1&utm_source=cantelo_song_editor&utm_medium=app&utm_campaign=manual&utm_content=" + CampaignContent();
}

}  // namespace cantelo
