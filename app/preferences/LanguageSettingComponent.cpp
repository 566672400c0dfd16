/*
 * Fills the language box from the track's voice and keeps the two option toggles in step with the
 * chosen language. A user action first writes to the track or the control status. A new language
 * or romaji mode then goes through UpdateOptions, which reads the state back, asks OptionsFor what
 * to show and lays the rows out again. Setup sets its values without notification, so opening the
 * pop-up changes nothing.
 */
#include "app/preferences/LanguageSettingComponent.h"

#include "app/common/LanguageConstants.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

namespace {
constexpr int kJapanese = 1;
constexpr int kEnglish = 2;
constexpr int kFrench = 6;
constexpr int kAustralianEnglish = 7;
constexpr int kRowHeight = 30;
constexpr int kMargin = 10;
}  // namespace

LanguageSettingComponent::LanguageSettingComponent(NWSingerWrapper& track_, ControlPanelStatus& status_)
    : track(track_), status(status_) {
    languageLabel.setText(TRANS("Language"), juce::dontSendNotification);
    addAndMakeVisible(languageLabel);

    // The language code doubles as the item id. Codes outside 1 to 7 and codes already in the box
    // are skipped, so a voice listing 2, 2 and 9 yields a single item.
    const auto addLanguage = [this](int code) {
        if (code >= kJapanese && code <= kAustralianEnglish && languageBox.indexOfItemId(code) < 0)
            languageBox.addItem(TRANS(SingerConstants::GetLanguageName(code)), code);
    };
    for (const auto code : track.GetVoiceLanguages())
        if (code != 0) addLanguage(static_cast<int>(code));
    // With no list, the voice's single language is offered. Its number starts one lower than the
    // item codes, so 0 becomes 1, Japanese.
    if (track.GetVoiceLanguages().empty()) addLanguage(track.GetVoiceLanguage() + 1);
    // If the default language is not among the items, the box shows no selection and getSelectedId
    // gives 0, for which both toggles stay hidden.
    languageBox.setSelectedId(static_cast<int>(track.GetDefaultNoteLanguage()), juce::dontSendNotification);
    languageBox.setTitle(languageLabel.getText());
    languageBox.onChange = [this] { LanguageChosen(); };
    addAndMakeVisible(languageBox);

    optionLabel.setText(TRANS("Option"), juce::dontSendNotification);
    addAndMakeVisible(optionLabel);

    autoSplitToggle.setToggleState(status.englishLyricAutoSplit, juce::dontSendNotification);
    autoSplitToggle.setButtonText(TRANS("Auto Split English Lyrics"));
    autoSplitToggle.onClick = [this] { status.englishLyricAutoSplit = autoSplitToggle.getToggleState(); };
    // Added hidden, as is the romaji toggle; UpdateOptions at the end decides which of them
    // appear.
    addChildComponent(autoSplitToggle);

    romajiToggle.setButtonText(TRANS("Parse as Romaji"));
    romajiToggle.setToggleState(track.GetRomajiMode(), juce::dontSendNotification);
    romajiToggle.onClick = [this] { RomajiClicked(); };
    addChildComponent(romajiToggle);

    UpdateOptions();
}

LanguageSettingComponent::Options LanguageSettingComponent::OptionsFor(int language, bool romajiMode) {
    constexpr const char* englishText = NEEDS_TRANS("Auto Split English Lyrics");
    switch (language) {
        // Splitting is offered only while romaji is off: mode off shows both toggles, mode on just
        // the romaji one.
        case kJapanese: return {true, !romajiMode, englishText};
        case kEnglish:
        case kAustralianEnglish: return {false, true, englishText};
        case kFrench: return {false, true, NEEDS_TRANS("Auto Split French Lyrics")};
        default: return {false, false, nullptr};
    }
}

void LanguageSettingComponent::UpdateOptions() {
    const Options options = OptionsFor(languageBox.getSelectedId(), track.GetRomajiMode());
    romajiToggle.setVisible(options.romajiShown);
    autoSplitToggle.setVisible(options.autoSplitShown);
    if (options.autoSplitText != nullptr) autoSplitToggle.setButtonText(TRANS(options.autoSplitText));
    // Changing visibility does not move the siblings, so the rows are laid out again by hand.
    resized();
}

void LanguageSettingComponent::LanguageChosen() {
    const int language = languageBox.getSelectedId();
    // 0 means nothing is selected and must not reach the track; an unchanged choice is not written
    // again.
    if (language != 0 && language != track.GetDefaultNoteLanguage()) track.SetDefaultNoteLanguage(language);
    UpdateOptions();
}

void LanguageSettingComponent::RomajiClicked() {
    track.ChangeAlphabetAnalysisSettings(romajiToggle.getToggleState());
    // A mode the voice cannot analyse is refused: the tick shows what the track kept.
    romajiToggle.setToggleState(track.GetRomajiMode(), juce::dontSendNotification);
    UpdateOptions();
}

void LanguageSettingComponent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
}

void LanguageSettingComponent::resized() {
    auto area = getLocalBounds().reduced(kMargin);
    // Takes the next row off the top, shrinking to nothing once the space is used up. With both
    // toggles shown the rows need 160 of the 165 pixels that the default height of 185 leaves
    // inside the margins.
    const auto take = [&area](int height) { return area.removeFromTop(juce::jmin(height, area.getHeight())); };
    languageLabel.setBounds(take(kRowHeight));
    languageBox.setBounds(take(kRowHeight));
    take(kMargin);
    optionLabel.setBounds(take(kRowHeight));
    if (romajiToggle.isVisible()) romajiToggle.setBounds(take(kRowHeight));
    if (autoSplitToggle.isVisible()) autoSplitToggle.setBounds(take(kRowHeight));
}

}  // namespace cantelo
