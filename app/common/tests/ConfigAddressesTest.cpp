/*
 * Checks the addresses that the settings give out: pages of the web site, documents, the web
 * service and the crash report services. Each test has a profile of its own without a config.json,
 * so built-in values apply until the test stores others, through a setter or by writing the file.
 * Page addresses are all derived from the site address, so a change there moves them together, and
 * the campaign queries also depend on a JUCE global that ScopedWrapperType swaps for a while.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "app/common/SiteAddress.h"
#include "app/common/tests/CommonTestSupport.h"

namespace cantelo {

namespace {

// Runs the code as if loaded by a plug-in format wrapper.
class ScopedWrapperType {
public:
    // The initialiser saves the old wrapper type before the body overwrites it. The global is
    // shared by the whole process, so without the destructor's restore later tests would run as
    // the wrong kind of program.
    explicit ScopedWrapperType(juce::AudioProcessor::WrapperType type)
        : previous(juce::PluginHostType::jucePlugInClientCurrentWrapperType) {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
    }
    ~ScopedWrapperType() { juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous; }

private:
    const juce::AudioProcessor::WrapperType previous;
};

}  // namespace

TEST(ConfigAddresses, PagesLieBelowTheSiteAddress) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    const juce::String site = config.GetWebSiteURL();
    EXPECT_TRUE(site.startsWith("https://")) << site;
    EXPECT_FALSE(site.endsWithChar('/'));
    EXPECT_EQ(config.GetApiBaseURL(), site + "/api/v1");
    EXPECT_EQ(config.GetSiteURL(), site + "/");
    EXPECT_EQ(config.GetDownloadPageURL(), site + "/download/");
    EXPECT_EQ(config.GetManualURL(), site +
                                         "/song/manual/?os=1&utm_source=cantelo_song_editor&utm_medium=app"
                                         "&utm_campaign=manual&utm_content=windows_standalone");
    EXPECT_EQ(config.GetInquiryURL(), site +
                                          "/inquiry/?utm_source=cantelo_song_editor&utm_medium=app"
                                          "&utm_campaign=inquiry&utm_content=windows_standalone");
    EXPECT_FALSE(profile.SettingsFile().exists());  // reading the default writes nothing
}

// The inner block ends the plug-in run before the standalone one begins, so the second wrapper
// does not depend on what the first one set.
TEST(ConfigAddresses, CampaignQueriesNameThePluginRunKind) {
    {
        const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
        EXPECT_TRUE(Config::BuildManualQuery().endsWith("utm_content=windows_plugin"));
        EXPECT_TRUE(Config::BuildInquiryQuery().endsWith("utm_content=windows_plugin"));
    }
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_TRUE(Config::BuildManualQuery().endsWith("utm_content=windows_standalone"));
}

// Plain http is accepted for the local machine alone. A path, a user name, another scheme or an
// odd character in the host refuses the whole address instead of being cut out of it. A trailing
// slash is dropped, because the page getters append texts that start with one.
TEST(ConfigAddresses, TheSiteAddressIsASettingThatMustBeSecure) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    const juce::String builtIn = config.GetWebSiteURL();
    const struct {
        const char* stored;
        juce::String used;
    } cases[] = {
        {"https://example.org", "https://example.org"},
        {"https://example.org:8443/", "https://example.org:8443"},
        {"http://127.0.0.1:40123", "http://127.0.0.1:40123"},
        {"http://localhost:8080/", "http://localhost:8080"},
        {"http://example.org", builtIn},  // the service gets a credential: never in the clear
        {"https://example.org/path", builtIn},
        {"https://user@example.org", builtIn},
        {"ftp://example.org", builtIn},
        {"https://example.org\v/", builtIn},  // no space or control character in a host
        {"https://exa\x7fmple.org", builtIn},
        {"", builtIn},
    };
    for (const auto& c : cases) {
        config.SetWebSiteURL(c.stored);
        EXPECT_EQ(config.GetWebSiteURL(), c.used) << c.stored;
    }
    config.SetWebSiteURL("http://127.0.0.1:40123");
    EXPECT_EQ(config.GetApiBaseURL(), "http://127.0.0.1:40123/api/v1");
}

// The language part decides, in any case of letters: "JA" and "ja_JP" give ja. "jp_JP" gives en,
// because jp is no code for Japanese.
TEST(ConfigAddresses, DocumentsFollowTheDisplayLanguage) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    const struct {
        const char* language;
        const char* folder;
    } cases[] = {{"ja_JP", "ja"}, {"JA", "ja"}, {"ja", "ja"}, {"jp_JP", "en"}, {"en_US", "en"}, {"zh_CN", "en"}};
    for (const auto& c : cases) {
        config.SetDisplayLanguage(c.language);
        EXPECT_EQ(config.GetTermsOfUseURL(), config.GetWebSiteURL() + "/static/pdf/" + c.folder + "/terms.pdf")
            << c.language;
        EXPECT_EQ(config.GetPrivacyPolicyURL(),
                  config.GetWebSiteURL() + "/static/pdf/" + c.folder + "/privacy_policy.pdf")
            << c.language;
    }
    config.SetDisplayLanguage("");
    // An empty setting follows the language of the system the test runs on, so the expected folder
    // is worked out at run time.
    const bool userIsJapanese = juce::SystemStats::getUserLanguage().startsWithIgnoreCase("ja");
    EXPECT_EQ(config.GetTermsOfUseURL().contains("/ja/"), userIsJapanese);
}

TEST(ConfigAddresses, AStoredAddressOfMalformedTextIsRefused) {
    // An overlong form of a null inside a host, as a damaged settings file may hold it.
    const char bytes[] = "https://exa\xc0\x80mple.org";
    juce::MemoryOutputStream stream;
    // sizeof counts the terminating null of the array, which is no part of the address, hence the
    // - 1.
    stream.write(bytes, sizeof(bytes) - 1);
    // A refused address comes back as an empty string, which lets a caller put its own default in
    // place.
    EXPECT_EQ(UsableSiteAddress(stream.toString()), juce::String());
    EXPECT_EQ(UsableSiteAddress("https://example.org"), "https://example.org");
}

// The first Config lives in a block of its own and reads the defaults while there is no file. The
// second finds a file written beforehand.
TEST(ConfigAddresses, WebServiceSecretsComeFromTheBuildUnlessTheSettingsGiveThem) {
    const TemporaryProfile profile;
    {
        Config config(profile.Folders());
        // The build of the tests gives no response keys; the credential keeps its default.
        EXPECT_TRUE(config.GetWebServiceResponseKeys().isEmpty());
        EXPECT_EQ(config.GetNewsUserName(), CANTELO_TEST_NEWS_USER_NAME);
        EXPECT_EQ(config.GetNewsPassword().length(), 12);
        EXPECT_FALSE(profile.SettingsFile().exists());
    }
    profile.SettingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE(profile.SettingsFile().replaceWithText(
        R"({"web_service_response_keys": ["aa", 3, "bb"], "news_user_name": "u", "news_password": ""})"));
    Config config(profile.Folders());
    // The number 3 is no string and is dropped, while the keys around it stay in order.
    EXPECT_EQ(config.GetWebServiceResponseKeys(), juce::StringArray({"aa", "bb"}));
    EXPECT_EQ(config.GetNewsUserName(), "u");
    // A stored empty password counts as a value and does not bring back the default.
    EXPECT_EQ(config.GetNewsPassword(), "");
}

TEST(ConfigAddresses, EachPlugInHasItsOwnCrashReportAddress) {
    const TemporaryProfile profile;
    {
        Config config(profile.Folders());
        EXPECT_EQ(config.GetInstrumentReportServiceAddress(), CANTELO_TEST_INSTRUMENT_CRASH_REPORT_DSN);
        EXPECT_EQ(config.GetAraReportServiceAddress(), CANTELO_TEST_ARA_CRASH_REPORT_DSN);
    }
    profile.SettingsFile().getParentDirectory().createDirectory();
    // Three different addresses, so that a getter reading its neighbour's key would be noticed.
    ASSERT_TRUE(profile.SettingsFile().replaceWithText(
        R"({"crash_report_dsn": "https://a@r.example/1", "instrument_crash_report_dsn": "https://b@r.example/2",
            "ara_crash_report_dsn": "https://c@r.example/3"})"));
    Config config(profile.Folders());
    EXPECT_EQ(config.GetReportServiceAddress(), "https://a@r.example/1");
    EXPECT_EQ(config.GetInstrumentReportServiceAddress(), "https://b@r.example/2");
    EXPECT_EQ(config.GetAraReportServiceAddress(), "https://c@r.example/3");
}

}  // namespace cantelo
