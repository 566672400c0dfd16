#include <cstddef>
#include <cstdint>

#include "app/common/Config.h"
#include "app/common/JsonText.h"
#include "app/common/fuzz/FileText.h"
#include "app/common/SiteAddress.h"

// Any bytes as config.json: every setting reads from whatever the file holds
// without failing, a file that holds no JSON object gives the defaults, and the
// numbers made readable need no second rewrite.

namespace cantelo {

namespace {

// A store whose settings file holds the given text. The real store reads its file
// again on every get; this file never changes, so it is read once.
class TextConfig : public Config {
public:
    explicit TextConfig(juce::String fileText) : Config(DefaultFolders{}), text(std::move(fileText)) {}

    bool Load() override {
        if (!read) holdsSettings = ReadSettingsText(text);
        read = true;
        return holdsSettings;
    }

    juce::var Stored(const juce::Identifier& key) { return GetValue(key); }

private:
    const juce::String text;
    bool read = false;
    bool holdsSettings = false;
};

void ReadEverySetting(TextConfig& config) {
    config.GetDefaultSettings();
    config.GetContrast();
    config.GetBrightness();
    config.GetSaturation();
    config.GetAppVersionIgnoringUpdate();
    config.GetNeedAutoScroll();
    config.GetAutoScrollMode();
    config.GetHorizontalZoomCenter();
    bool wheel[3] = {};
    config.GetMouseWheelDirection(wheel[0], wheel[1], wheel[2]);
    config.GetRecentFiles();
    config.GetInitialLyric();
    config.GetAdjustLyrics();
    config.GetAdjustBackground();
    config.GetSendReport();
    config.GetInputNoteOnClick();
    config.GetPianoKeySoundType();
    config.GetWindowState();
    config.GetPlaySoundWhenEditingNote();
    config.GetGenerateLogFile();
    const juce::ValueTree voice = config.GetLastSelectedVoiceInfo();
    if (voice.isValid()) voice.toXmlString();
    config.GetAdjustScreenBackgroundType();
    config.GetScoreEditScreenBackgroundType();
    config.GetNeedToCreateLabFile();
    config.GetLineDisplayOnAdjustScreen();
    config.GetDisplayStateLine();
    config.GetAlreadyReadNewsList();
    config.GetReturnToStartPosition();
    config.GetNeedToQuantize();
    config.GetDisplayMiddleC();
    config.GetDisplayModeOfNumericalValues();
    config.GetDefaultChooserDir();
    config.GetColorMode();
    config.GetDisplayLanguage();
    config.GetVibratoEditMode();
    config.GetVoiceListSortAscending();
    config.GetVoiceListSortOrder();
    config.GetLyricEditSplitMode();
    UsableSiteAddress(config.Stored("web_site_url").toString());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::String text = FileTextOf(data, size);
    const juce::String readable = MakeJsonNumbersReadable(text);
    if (MakeJsonNumbersReadable(readable) != readable) __builtin_trap();
    TextConfig config(text);
    const bool holdsSettings = config.Load();
    ReadEverySetting(config);
    constexpr int kDefaultPianoKeySoundType = 2;
    if (!holdsSettings && (config.GetPianoKeySoundType() != kDefaultPianoKeySoundType || !config.GetSendReport() ||
                           !config.Stored("send_report").isVoid()))
        __builtin_trap();
    return 0;
}

}  // namespace cantelo
