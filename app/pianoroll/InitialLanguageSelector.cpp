/*
 * Keeps a combo box in step with the languages of a track's voice and with the track's default
 * note language. The item ids are the language codes themselves, so a selection can be passed to
 * the track without a table. A choice by the user goes to the track, while changes on the track
 * come back through two listeners and are shown without a notification, which keeps the two
 * directions from calling each other in a loop.
 */
#include "app/pianoroll/InitialLanguageSelector.h"

#include <algorithm>

#include "app/common/LanguageConstants.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

// Only marks the text for translation. TRANS is applied at each use, so the caption can change
// with the language.
constexpr const char* kCaption = NEEDS_TRANS("Select lyric language");
constexpr float kCaptionFontHeight = 14.0f;
constexpr int kMarginX = 6;
constexpr int kMarginY = 4;
constexpr int kCaptionHeight = 18;
constexpr float kCornerSize = 4.0f;

// Codes start at 1, which also suits the combo box, where id 0 means that nothing is selected.
bool IsLanguageCode(std::int64_t code) {
    return code >= 1 && code <= SingerConstants::kNumVoiceLanguages;
}

}  // namespace

InitialLanguageSelector::InitialLanguageSelector(NWSingerWrapper& track) : track(track) {
    addAndMakeVisible(caption);
    addAndMakeVisible(comboBox);
    caption.setText(TRANS(kCaption), juce::dontSendNotification);
    caption.setFont(juce::Font("Arial", kCaptionFontHeight, juce::Font::plain));
    caption.setJustificationType(juce::Justification::centredLeft);
    UpdateLanguageList();
    UpdateTitle();
    comboBox.onChange = [this] { LanguageChosen(); };
    // Registered last, when the list and caption are complete; the destructor takes both
    // registrations back.
    track.voiceListeners.add(this);
    track.defaultNoteLanguageListeners.add(this);
}

InitialLanguageSelector::~InitialLanguageSelector() {
    track.voiceListeners.remove(this);
    track.defaultNoteLanguageListeners.remove(this);
}

void InitialLanguageSelector::UpdateLanguageList() {
    comboBox.clear(juce::dontSendNotification);
    const std::vector<int64_t>& codes = track.GetVoiceLanguages();
    for (const int64_t code : codes) {
        if (!IsLanguageCode(code)) continue;
        const juce::String name = TRANS(SingerConstants::GetLanguageName(static_cast<int>(code)));
        // A combo box does not accept an item with empty text, so a code without a name is left
        // out.
        if (name.isNotEmpty()) comboBox.addItem(name, static_cast<int>(code));
    }
    // A voice that lists no languages still gets one entry, derived from its own voice language.
    if (codes.empty()) {
        const int code = SingerConstants::NoteLanguageFromLanguageID(
            static_cast<SingerConstants::VoiceLanguageID>(track.GetVoiceLanguage()), 0);
        if (IsLanguageCode(code)) comboBox.addItem(TRANS(SingerConstants::GetLanguageName(code)), code);
    }
    // If the default is not among the items the box shows blank, and the track's value stays as it
    // is.
    comboBox.setSelectedId(static_cast<int>(track.GetDefaultNoteLanguage()), juce::dontSendNotification);
}

void InitialLanguageSelector::UpdateTitle() {
    // Reads the caption's text, so it has to run after the caption is set.
    comboBox.setTitle(caption.getText());
}

void InitialLanguageSelector::LanguageChosen() {
    const int chosen = comboBox.getSelectedId();
    // Choosing the current language again does not touch the track.
    if (chosen != track.GetDefaultNoteLanguage()) track.SetDefaultNoteLanguage(chosen);
}

void InitialLanguageSelector::VoiceChanged(juce::ValueTree, juce::ValueTree) {
    // Tests this component's own visible flag, not whether its parents are visible.
    if (isVisible()) UpdateLanguageList();
}

void InitialLanguageSelector::DefaultNoteLanguageChanged() {
    comboBox.setSelectedId(static_cast<int>(track.GetDefaultNoteLanguage()), juce::dontSendNotification);
}

void InitialLanguageSelector::lookAndFeelChanged() {
    caption.setText(TRANS(kCaption), juce::dontSendNotification);
    UpdateLanguageList();
    UpdateTitle();
}

void InitialLanguageSelector::paint(juce::Graphics& g) {
    g.setColour(findColour(LookAndFeel_NW::Background));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), kCornerSize);
}

void InitialLanguageSelector::resized() {
    // A panel 100 by 50 gives a width of 88 and a height of 42: 18 for the caption and 24 for the
    // box. At height 20 the caption takes all 12 and the box gets none.
    const int width = std::max(getWidth() - 2 * kMarginX, 0);
    const int height = std::max(getHeight() - 2 * kMarginY, 0);
    const int captionHeight = std::min(height, kCaptionHeight);
    caption.setBounds(kMarginX, kMarginY, width, captionHeight);
    comboBox.setBounds(kMarginX, kMarginY + captionHeight, width, height - captionHeight);
}

}  // namespace cantelo
