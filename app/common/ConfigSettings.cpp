// The typed accessors of Config, one pair per key of config.json.
#include "app/common/Config.h"
#include "app/common/SafeVarConversions.h"

namespace cantelo {

namespace {

// The spelling of every key is part of the file format; "diplay_middle_c" included.
namespace Keys {
const juce::Identifier defaultSettings{"default_settings"};
const juce::Identifier contrast{"contrast"};
const juce::Identifier brightness{"brightness"};
const juce::Identifier saturation{"saturation"};
const juce::Identifier appVersionIgnoringUpdate{"app_version_ignoring_update"};
const juce::Identifier needAutoScroll{"need_auto_scroll"};
const juce::Identifier autoScrollMode{"auto_scroll_mode"};
const juce::Identifier horizontalZoomCenter{"horizontal_zoom_center"};
const juce::Identifier mouseWheelDirection{"mouse_wheel_direction"};
const juce::Identifier recentFiles{"recent_files"};
const juce::Identifier initialLyric{"initial_lyric"};
const juce::Identifier adjustLyrics{"adjust_lyrics"};
const juce::Identifier adjustBackground{"adjust_background"};
const juce::Identifier sendReport{"send_report"};
const juce::Identifier inputNoteOnClick{"input_note_on_click"};
const juce::Identifier pianoKeySoundType{"piano_key_sound_type"};
const juce::Identifier windowState{"window_state"};
const juce::Identifier playSoundWhenEditingNote{"play_sound_when_editing_note"};
const juce::Identifier generateLogFile{"generate_log_file"};
// The key's text differs from the accessor's name. The plug-ins' addresses have separate keys, so
// a value stored here does not reach them.
const juce::Identifier reportServiceAddress{"crash_report_dsn"};
const juce::Identifier lastSelectedVoiceInfo{"last_selected_voice_info"};
const juce::Identifier adjustScreenBackgroundType{"adjust_screen_background_type"};
const juce::Identifier scoreEditScreenBackgroundType{"score_edit_screen_background_type"};
const juce::Identifier needToCreateLabFile{"need_to_create_lab_file"};
const juce::Identifier lineDisplayOnAdjustScreen{"line_display_on_adjust_screen"};
const juce::Identifier displayStateLine{"display_state_line"};
const juce::Identifier alreadyReadNewsList{"already_read_news_list"};
const juce::Identifier returnToStartPosition{"return_to_start_position"};
const juce::Identifier needToQuantize{"need_to_quantize"};
const juce::Identifier displayMiddleC{"diplay_middle_c"};
const juce::Identifier displayModeOfNumericalValues{"display_mode_of_numerical_values"};
const juce::Identifier defaultChooserDir{"default_chooser_dir"};
const juce::Identifier colorMode{"color_mode"};
const juce::Identifier displayLanguage{"display_language"};
const juce::Identifier vibratoEditMode{"vibrato_edit_mode"};
const juce::Identifier voiceListSortAscending{"voice_list_sort_ascending"};
const juce::Identifier voiceListSortOrder{"voice_list_sort_order"};
const juce::Identifier lyricEditSplitMode{"lyric_edit_split_mode"};
}  // namespace Keys

// The least number of elements a stored array needs to be used. Further elements are ignored on
// reading and gone after the next SetMouseWheelDirection, which writes exactly three.
constexpr int kMouseWheelFlags = 3;
// These three settings start at a value other than 0, the fallback of the other integer settings.
// Changing one here changes what users who never stored that setting see.
constexpr int kDefaultPianoKeySoundType = 2;
constexpr int kDefaultNumericalValuesMode = 1;
constexpr int kDefaultVoiceListSortOrder = 1;

// The match is exact and case-sensitive. "ja" becomes "ja_JP", while "JA", "fr", an empty text or
// a full locale such as "en_US" comes back unchanged.
juce::String ExpandLanguageCode(const juce::String& code) {
    if (code == "ja") return "ja_JP";
    if (code == "en") return "en_US";
    if (code == "zh") return "zh_CN";
    if (code == "ko") return "ko_KR";
    return code;
}

juce::String UserLocale() {
    juce::String language = juce::SystemStats::getUserLanguage();
    juce::String region = juce::SystemStats::getUserRegion();
    // Language and region fall back separately, so the result always has both parts around the
    // "_". A language of "fr" without a region gives "fr_US", and with neither known the result is
    // "en_US".
    if (language.isEmpty()) language = "en";
    if (region.isEmpty()) region = "US";
    return language + "_" + region;
}

}  // namespace

// One line per accessor reads as the table of keys it is.
// clang-format off
juce::String Config::GetDefaultSettings() { return GetText(Keys::defaultSettings, {}); }
// As in the other setters here, the result of SetValue is not passed on. A caller that must know
// whether the value reached the file has to read it back.
void Config::SetDefaultSettings(const juce::String& value) { SetValue(Keys::defaultSettings, value); }
// Contrast, brightness and saturation share the neutral fallback 0.0. Neither the getters nor the
// setters here limit the range, so callers must bring values within the bounds they need.
double Config::GetContrast() { return GetReal(Keys::contrast, 0.0); }
void Config::SetContrast(double value) { SetValue(Keys::contrast, value); }
double Config::GetBrightness() { return GetReal(Keys::brightness, 0.0); }
void Config::SetBrightness(double value) { SetValue(Keys::brightness, value); }
double Config::GetSaturation() { return GetReal(Keys::saturation, 0.0); }
void Config::SetSaturation(double value) { SetValue(Keys::saturation, value); }
juce::String Config::GetAppVersionIgnoringUpdate() { return GetText(Keys::appVersionIgnoringUpdate, {}); }
void Config::SetAppVersionIgnoringUpdate(const juce::String& value) { SetValue(Keys::appVersionIgnoringUpdate, value); }
bool Config::GetNeedAutoScroll() { return GetFlag(Keys::needAutoScroll, true); }
void Config::SetNeedAutoScroll(bool value) { SetValue(Keys::needAutoScroll, value); }
int Config::GetAutoScrollMode() { return GetInteger(Keys::autoScrollMode, 0); }
void Config::SetAutoScrollMode(int value) { SetValue(Keys::autoScrollMode, value); }
int Config::GetHorizontalZoomCenter() { return GetInteger(Keys::horizontalZoomCenter, 0); }
void Config::SetHorizontalZoomCenter(int value) { SetValue(Keys::horizontalZoomCenter, value); }

void Config::GetMouseWheelDirection(bool& horizontalScroll, bool& horizontalZoom, bool& verticalZoom) {
    // Cleared first so that the early return below still leaves all three outputs defined,
    // whatever the caller's variables held before.
    horizontalScroll = horizontalZoom = verticalZoom = false;
    const juce::var value = GetValue(Keys::mouseWheelDirection);
    // A short array is refused as a whole: [true, true] gives three times false, not two flags and
    // a default. The check also keeps the indexing below within the array.
    if (!value.isArray() || value.size() < kMouseWheelFlags) return;
    // The elements convert by the rules of juce::var, so numbers work as well as booleans: [1, 0,
    // true] reads as true, false, true.
    horizontalScroll = value[0];
    horizontalZoom = value[1];
    verticalZoom = value[2];
}

void Config::SetMouseWheelDirection(bool horizontalScroll, bool horizontalZoom, bool verticalZoom) {
    // The order must match the indexes in GetMouseWheelDirection, as the array carries no names.
    // One SetValue writes all three flags, so a reader cannot meet a half-changed set.
    SetValue(Keys::mouseWheelDirection, juce::Array<juce::var>{horizontalScroll, horizontalZoom, verticalZoom});
}

// The list is one opaque text here, neither split nor checked; its format is up to the callers
// that write and read it.
juce::String Config::GetRecentFiles() { return GetText(Keys::recentFiles, {}); }
void Config::SetRecentFiles(const juce::String& value) { SetValue(Keys::recentFiles, value); }
juce::String Config::GetInitialLyric() { return GetText(Keys::initialLyric, {}); }
void Config::SetInitialLyric(const juce::String& value) { SetValue(Keys::initialLyric, value); }
// The last argument counts only when neither the own key nor the legacy one holds a boolean. It is
// false here and true for the background, so the two differ in a new file but agree in a file with
// only the legacy key.
bool Config::GetAdjustLyrics() { return GetFlagWithLegacyFallback(Keys::adjustLyrics, false); }
// Writes only the own key. From then on lyrics no longer follow the legacy key, while the
// background still does until it is set too.
void Config::SetAdjustLyrics(bool value) { SetValue(Keys::adjustLyrics, value); }
bool Config::GetAdjustBackground() { return GetFlagWithLegacyFallback(Keys::adjustBackground, true); }
void Config::SetAdjustBackground(bool value) { SetValue(Keys::adjustBackground, value); }
bool Config::GetSendReport() { return GetFlag(Keys::sendReport, true); }
void Config::SetSendReport(bool value) { SetValue(Keys::sendReport, value); }
bool Config::GetInputNoteOnClick() { return GetFlag(Keys::inputNoteOnClick, true); }
void Config::SetInputNoteOnClick(bool value) { SetValue(Keys::inputNoteOnClick, value); }
int Config::GetPianoKeySoundType() { return GetInteger(Keys::pianoKeySoundType, kDefaultPianoKeySoundType); }
void Config::SetPianoKeySoundType(int value) { SetValue(Keys::pianoKeySoundType, value); }
juce::String Config::GetWindowState() { return GetText(Keys::windowState, {}); }
void Config::SetWindowState(const juce::String& value) { SetValue(Keys::windowState, value); }
bool Config::GetPlaySoundWhenEditingNote() { return GetFlag(Keys::playSoundWhenEditingNote, true); }
void Config::SetPlaySoundWhenEditingNote(bool value) { SetValue(Keys::playSoundWhenEditingNote, value); }
bool Config::GetGenerateLogFile() { return GetFlag(Keys::generateLogFile, false); }
juce::String Config::GetReportServiceAddress() { return GetText(Keys::reportServiceAddress, {}); }

juce::ValueTree Config::GetLastSelectedVoiceInfo() {
    const juce::String text = GetText(Keys::lastSelectedVoiceInfo, {});
    // The tree is kept as XML inside a JSON text. An empty text skips the parser and gives an
    // invalid tree, which is also what fromXml returns for text it cannot parse, so callers need
    // just one isValid check.
    return text.isEmpty() ? juce::ValueTree() : juce::ValueTree::fromXml(text);
}

void Config::SetLastSelectedVoiceInfo(const juce::ValueTree& value) {
    // An invalid tree is stored as an empty text, which the getter turns back into an invalid
    // tree. Passing one therefore clears the selection, though the key stays in the file.
    SetValue(Keys::lastSelectedVoiceInfo, value.isValid() ? value.toXmlString() : juce::String());
}

// The adjust screen and the score-edit screen keep separate keys, so changing the background of
// one leaves the other as it was.
int Config::GetAdjustScreenBackgroundType() { return GetInteger(Keys::adjustScreenBackgroundType, 0); }
void Config::SetAdjustScreenBackgroundType(int value) { SetValue(Keys::adjustScreenBackgroundType, value); }
int Config::GetScoreEditScreenBackgroundType() { return GetInteger(Keys::scoreEditScreenBackgroundType, 0); }
void Config::SetScoreEditScreenBackgroundType(int value) { SetValue(Keys::scoreEditScreenBackgroundType, value); }
bool Config::GetNeedToCreateLabFile() { return GetFlag(Keys::needToCreateLabFile, false); }
void Config::SetNeedToCreateLabFile(bool value) { SetValue(Keys::needToCreateLabFile, value); }
bool Config::GetLineDisplayOnAdjustScreen() { return GetFlag(Keys::lineDisplayOnAdjustScreen, false); }
void Config::SetLineDisplayOnAdjustScreen(bool value) { SetValue(Keys::lineDisplayOnAdjustScreen, value); }
bool Config::GetDisplayStateLine() { return GetFlag(Keys::displayStateLine, false); }
void Config::SetDisplayStateLine(bool value) { SetValue(Keys::displayStateLine, value); }

std::vector<int> Config::GetAlreadyReadNewsList() {
    std::vector<int> list;
    const juce::var value = GetValue(Keys::alreadyReadNewsList);
    // getArray gives null for a missing key or a value of another type, and the list then stays
    // empty.
    if (const auto* items = value.getArray()) {
        // Adds one entry per element, keeping order and duplicates. ToIntSafely does the
        // conversion because the file can be edited by hand and an element need not be a number.
        for (const auto& item : *items) list.push_back(ToIntSafely(item));
    }
    return list;
}

// Replaces the stored list instead of adding to it. To mark one more item as read, pass the
// earlier ids along with the new one; an empty vector stores an empty array.
void Config::SetAlreadyReadNewsList(const std::vector<int>& value) {
    juce::Array<juce::var> items;
    for (int id : value) items.add(id);
    SetValue(Keys::alreadyReadNewsList, items);
}

bool Config::GetReturnToStartPosition() { return GetFlag(Keys::returnToStartPosition, false); }
void Config::SetReturnToStartPosition(bool value) { SetValue(Keys::returnToStartPosition, value); }
bool Config::GetNeedToQuantize() { return GetFlag(Keys::needToQuantize, false); }
void Config::SetNeedToQuantize(bool value) { SetValue(Keys::needToQuantize, value); }
int Config::GetDisplayMiddleC() { return GetInteger(Keys::displayMiddleC, 0); }
void Config::SetDisplayMiddleC(int value) { SetValue(Keys::displayMiddleC, value); }
int Config::GetDisplayModeOfNumericalValues() {
    return GetInteger(Keys::displayModeOfNumericalValues, kDefaultNumericalValuesMode);
}
void Config::SetDisplayModeOfNumericalValues(int value) { SetValue(Keys::displayModeOfNumericalValues, value); }

juce::String Config::GetDefaultChooserDir() {
    // The fallback is worked out on each call and not stored. It uses the documents folder found
    // when the folders were built, and is empty when that folder is.
    return GetText(Keys::defaultChooserDir, folders.documentsFolder.getFullPathName());
}
void Config::SetDefaultChooserDir(const juce::String& value) { SetValue(Keys::defaultChooserDir, value); }

int Config::GetColorMode() { return GetInteger(Keys::colorMode, 0); }
void Config::SetColorMode(int value) { SetValue(Keys::colorMode, value); }

// The short code is expanded on reading only, so the file keeps what was stored: after
// SetDisplayLanguage("ja") it holds "ja", and this returns "ja_JP".
juce::String Config::GetDisplayLanguageSetting() { return ExpandLanguageCode(GetText(Keys::displayLanguage, {})); }

juce::String Config::GetDisplayLanguage() {
    const juce::String language = GetDisplayLanguageSetting();
    // The locale is not written back, so an empty setting keeps following the system. It needs no
    // expansion, because UserLocale already joins language and region.
    return language.isEmpty() ? UserLocale() : language;
}

// Storing an empty text returns the choice to the user's locale.
void Config::SetDisplayLanguage(const juce::String& value) { SetValue(Keys::displayLanguage, value); }
int Config::GetVibratoEditMode() { return GetInteger(Keys::vibratoEditMode, 0); }
void Config::SetVibratoEditMode(int value) { SetValue(Keys::vibratoEditMode, value); }
bool Config::GetVoiceListSortAscending() { return GetFlag(Keys::voiceListSortAscending, true); }
void Config::SetVoiceListSortAscending(bool value) { SetValue(Keys::voiceListSortAscending, value); }
int Config::GetVoiceListSortOrder() { return GetInteger(Keys::voiceListSortOrder, kDefaultVoiceListSortOrder); }
void Config::SetVoiceListSortOrder(int value) { SetValue(Keys::voiceListSortOrder, value); }
int Config::GetLyricEditSplitMode() { return GetInteger(Keys::lyricEditSplitMode, 0); }
void Config::SetLyricEditSplitMode(int value) { SetValue(Keys::lyricEditSplitMode, value); }
// clang-format on

}  // namespace cantelo
