#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <string>
#include <vector>

#include "app/common/DefaultFolders.h"
#include "platform/ProcessLock.h"

namespace cantelo {

// The user's settings in config.json in the settings folder, shared by the host
// program and both plug-ins, which may run at the same time. Nothing is cached:
// every get reads the file, every set reads it, changes one key and replaces the
// whole file, so keys this program does not know survive. A file that cannot be
// read is kept aside before it is replaced, never lost. Sets of different
// processes are serialised by an inter-process lock that they take in turn; a set
// that cannot get it fails and says so in the log, and nothing is written without
// it. Gets and sets of one process are serialised by the store's own lock.
class Config {
public:
    static Config& GetInstance();

    // A store over the given folders. Moves the settings of an older release over when
    // the settings folder holds no file yet.
    explicit Config(DefaultFolders folders);
    virtual ~Config();

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Re-reads config.json; false when it is missing or holds no JSON object.
    virtual bool Load();
    // Writes the settings and removes temporary files a killed save left behind; false
    // when there is nothing to write, the lock stayed taken or writing failed.
    virtual bool Save();
    // Writes the value into a temporary file beside the target, then renames it over the
    // target, so readers see the old or the new file, never a part.
    static bool WriteJSONFile(const juce::File& target, const juce::var& value);

    juce::File GetSettingsFile() const;
    // The name of the inter-process lock of the settings in that folder.
    static std::string GetFileLockName(const juce::File& settingsFolder);

    juce::String GetDefaultSettings();
    void SetDefaultSettings(const juce::String& value);
    double GetContrast();
    void SetContrast(double value);
    double GetBrightness();
    void SetBrightness(double value);
    double GetSaturation();
    void SetSaturation(double value);
    juce::String GetAppVersionIgnoringUpdate();
    void SetAppVersionIgnoringUpdate(const juce::String& value);
    bool GetNeedAutoScroll();
    void SetNeedAutoScroll(bool value);
    int GetAutoScrollMode();
    void SetAutoScrollMode(int value);
    int GetHorizontalZoomCenter();
    void SetHorizontalZoomCenter(int value);
    // Reverse horizontal scrolling, reverse horizontal zooming, reverse vertical zooming.
    void GetMouseWheelDirection(bool& horizontalScroll, bool& horizontalZoom, bool& verticalZoom);
    void SetMouseWheelDirection(bool horizontalScroll, bool horizontalZoom, bool verticalZoom);
    juce::String GetRecentFiles();
    void SetRecentFiles(const juce::String& value);
    juce::String GetInitialLyric();
    void SetInitialLyric(const juce::String& value);
    // These two fall back on the key that once held both.
    bool GetAdjustLyrics();
    void SetAdjustLyrics(bool value);
    bool GetAdjustBackground();
    void SetAdjustBackground(bool value);
    bool GetSendReport();
    void SetSendReport(bool value);
    bool GetInputNoteOnClick();
    void SetInputNoteOnClick(bool value);
    int GetPianoKeySoundType();
    void SetPianoKeySoundType(int value);
    juce::String GetWindowState();
    void SetWindowState(const juce::String& value);
    bool GetPlaySoundWhenEditingNote();
    void SetPlaySoundWhenEditingNote(bool value);
    // Changed only by editing the file.
    bool GetGenerateLogFile();
    // The crash-report service's address; empty (reports go nowhere) unless the file sets one.
    juce::String GetReportServiceAddress();
    // The plug-ins' own crash-report addresses; the build gives their defaults.
    juce::String GetInstrumentReportServiceAddress();
    juce::String GetAraReportServiceAddress();
    // Invalid when none was stored or the stored text is not a tree.
    juce::ValueTree GetLastSelectedVoiceInfo();
    void SetLastSelectedVoiceInfo(const juce::ValueTree& value);
    int GetAdjustScreenBackgroundType();
    void SetAdjustScreenBackgroundType(int value);
    int GetScoreEditScreenBackgroundType();
    void SetScoreEditScreenBackgroundType(int value);
    bool GetNeedToCreateLabFile();
    void SetNeedToCreateLabFile(bool value);
    bool GetLineDisplayOnAdjustScreen();
    void SetLineDisplayOnAdjustScreen(bool value);
    bool GetDisplayStateLine();
    void SetDisplayStateLine(bool value);
    std::vector<int> GetAlreadyReadNewsList();
    void SetAlreadyReadNewsList(const std::vector<int>& value);
    bool GetReturnToStartPosition();
    void SetReturnToStartPosition(bool value);
    bool GetNeedToQuantize();
    void SetNeedToQuantize(bool value);
    int GetDisplayMiddleC();
    void SetDisplayMiddleC(int value);
    int GetDisplayModeOfNumericalValues();
    void SetDisplayModeOfNumericalValues(int value);
    // The documents folder's full path unless another was stored.
    juce::String GetDefaultChooserDir();
    void SetDefaultChooserDir(const juce::String& value);
    int GetColorMode();
    void SetColorMode(int value);
    // The stored language with "ja", "en", "zh" and "ko" made full locales; ...Setting
    // leaves an empty one empty, GetDisplayLanguage gives the user's locale then.
    juce::String GetDisplayLanguage();
    juce::String GetDisplayLanguageSetting();
    void SetDisplayLanguage(const juce::String& value);
    int GetVibratoEditMode();
    void SetVibratoEditMode(int value);
    bool GetVoiceListSortAscending();
    void SetVoiceListSortAscending(bool value);
    int GetVoiceListSortOrder();
    void SetVoiceListSortOrder(int value);
    int GetLyricEditSplitMode();
    void SetLyricEditSplitMode(int value);

    // Folders. Each is empty when the platform could not tell its base folder.
    juce::File GetDictionaryDirectory() const;
    juce::File GetVoicesDirectory() const;
    juce::File GetReporterDirectory() const;
    juce::File GetThirdPartyNoticeDirectory() const;
    juce::File GetHostDataDirectory() const;
    juce::File GetPluginSettingsDirectory() const;
    juce::File GetFreezeDirectory() const;
    juce::File GetDocumentsDirectory() const;
    juce::File GetFontFile() const;
    juce::File GetBackupDirectory() const;
    juce::File GetLogDirectory() const;

    // The maker's web site: scheme and host, without a trailing "/". A stored address
    // that is not HTTPS (or plain HTTP to this machine) is not used.
    juce::String GetWebSiteURL();
    void SetWebSiteURL(const juce::String& value);
    juce::String GetApiBaseURL();
    // The web service's deployment settings; each falls back on the build's value, and
    // none is ever logged or shown. The keys the service signs its answers with, each as
    // 64 hexadecimal characters (web_service_response_keys, a JSON array of texts).
    juce::StringArray GetWebServiceResponseKeys();
    void SetWebServiceResponseKeys(const juce::StringArray& keys);
    // The news feed's credential (news_user_name, news_password).
    juce::String GetNewsUserName();
    juce::String GetNewsPassword();
    juce::String GetSiteURL();
    juce::String GetDownloadPageURL();
    juce::String GetManualURL();
    juce::String GetInquiryURL();
    // Japanese documents for a display language starting with "ja", else English ones.
    juce::String GetTermsOfUseURL();
    juce::String GetPrivacyPolicyURL();
    static juce::String BuildInquiryQuery();
    static juce::String BuildManualQuery();

protected:
    // The stored value of a key; void when it is missing.
    juce::var GetValue(const juce::Identifier& key);
    // False when the value could not be written to the file.
    bool SetValue(const juce::Identifier& key, const juce::var& value);
    // Replaces the settings by those of a config.json text; false, leaving no settings,
    // when the text holds no JSON object.
    bool ReadSettingsText(const juce::String& text);

private:
    bool GetFlag(const juce::Identifier& key, bool defaultValue);
    int GetInteger(const juce::Identifier& key, int defaultValue);
    double GetReal(const juce::Identifier& key, double defaultValue);
    juce::String GetText(const juce::Identifier& key, const juce::String& defaultValue);
    // The key when it holds a JSON boolean, else the legacy key when that does, else the default.
    bool GetFlagWithLegacyFallback(const juce::Identifier& key, bool defaultValue);

    // Holds the inter-process lock for a scope, re-entrant within the store.
    class FileLockScope {
    public:
        explicit FileLockScope(Config& owner);
        ~FileLockScope();
        FileLockScope(const FileLockScope&) = delete;
        FileLockScope& operator=(const FileLockScope&) = delete;
        bool IsHeld() const { return held; }

    private:
        Config& config;
        bool held = false;
    };

    // fileJustRead: config.json was read as settings under this hold of the lock, so it
    // need not be checked again before it is replaced.
    bool SaveSettings(bool fileJustRead);
    bool CreateSettingsFolder() const;
    void RemoveLeftoverTemporaryFiles() const;
    bool KeepUnreadableFile(const juce::File& file) const;
    void MigrateOldSettings() const;

    juce::var settings;
    juce::CriticalSection lock;
    cantelo::platform::ProcessLock fileLock;
    int fileLockDepth = 0;
    const DefaultFolders folders;
};

}  // namespace cantelo
