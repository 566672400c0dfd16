/*
 * Builds and runs a panel that turns a block of typed text into one lyric per note. A click on the
 * update button stores the split mode, passes the text with the chosen language and note limit to
 * ParseLyricsToNotes, and hands the result to the onUpdate callback. Button, label and field texts
 * are set in UpdateTexts, which runs at construction, on a language change and on a look change,
 * and ends with a fresh layout.
 */
#include "app/pianoroll/LyricEditorComponent.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/lyrics/LyricSplitting.h"

namespace cantelo {

namespace {

constexpr float kFontHeight = 15.0f;
constexpr float kTitleFontHeight = 18.0f;
// Ties the two split toggles together, so that switching one on switches the other off.
constexpr int kRadioGroup = 4096;
constexpr int kJapaneseCode = 1;
constexpr int kSpaceMode = 0;
constexpr int kUnitMode = 1;
// 15 * 1.5 = 22.5, cut to 22 pixels; the start text below gets two lines, 45 pixels.
constexpr int kRowHeight = static_cast<int>(kFontHeight * 1.5f);
constexpr int kStartTextHeight = static_cast<int>(kFontHeight * 1.5f * 2.0f);
// Taller panels show a title above the start text.
constexpr int kTitledHeight = 200;
constexpr int kTitleSpace = 40;
constexpr int kUpdateHeight = 25;
constexpr int kNarrowestUpdate = 80;

// Marked for translation here but translated at each use, so the text follows the language in
// force at that moment.
constexpr const char* kTitle = NEEDS_TRANS("Batch lyric entry");

// Code 0 is refused because a ComboBox takes item id 0 to mean that nothing is selected.
bool IsEditorLanguageCode(std::int64_t code) {
    return code >= 1 && code <= SingerConstants::kNumVoiceLanguages;
}

}  // namespace

void LyricEditorComponent::CustomTextEditor::lookAndFeelChanged() {
    juce::TextEditor::lookAndFeelChanged();
    const juce::Colour colour = getLookAndFeel().findColour(juce::Label::textColourId);
    setColour(juce::TextEditor::textColourId, colour);
    // setColour alone reaches text typed from now on; the text already in the field has to be
    // recoloured too.
    applyColourToAllText(colour, true);
}

LyricEditorComponent::LyricEditorComponent(int maximumCount, bool fromSelected,
                                           SingerConstants::VoiceLanguageID voiceLanguage,
                                           const std::vector<std::int64_t>& languageCodes)
    : maximumCount(maximumCount),
      fromSelected(fromSelected),
      languageDataFolder(Config::GetInstance().GetDictionaryDirectory()) {
    lyricField.setMultiLine(true, true);
    lyricField.setReturnKeyStartsNewLine(true);
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &startText, &lyricField, &spaceToggle, &unitToggle, &languageBox, &languageLabel, &updateButton})
        addAndMakeVisible(child);
    // A radio group works among siblings, so the toggles need their parent before either one is
    // switched on below.
    spaceToggle.setRadioGroupId(kRadioGroup);
    unitToggle.setRadioGroupId(kRadioGroup);
    spaceToggle.addListener(this);
    unitToggle.addListener(this);
    updateButton.addListener(this);
    // The notification reaches buttonClicked at once, but the field is not on screen yet, so no
    // focus is taken.
    if (Config::GetInstance().GetLyricEditSplitMode() == kSpaceMode)
        spaceToggle.setToggleState(true, juce::sendNotification);
    else
        unitToggle.setToggleState(true, juce::sendNotification);
    SetLanguageList(voiceLanguage, languageCodes);
    languageBox.onChange = [this] { UpdateTexts(); };
    languageLabel.setJustificationType(juce::Justification::centredRight);
    // An attached label places itself to the left of the box, which is why resized() never
    // positions it.
    languageLabel.attachToComponent(&languageBox, true);
    startText.setFont(juce::Font(kFontHeight));
    startText.setBorderSize({});
    UpdateTexts();
}

LyricEditorComponent::~LyricEditorComponent() {
    spaceToggle.removeListener(this);
    unitToggle.removeListener(this);
    updateButton.removeListener(this);
}

void LyricEditorComponent::SetLanguageList(SingerConstants::VoiceLanguageID voiceLanguage,
                                           const std::vector<std::int64_t>& codes) {
    lyricField.setFont(juce::Font(kFontHeight));
    // The asynchronous notice lets onChange run after the list is filled again, not while it is
    // empty.
    languageBox.clear(juce::sendNotificationAsync);
    for (const std::int64_t code : codes) {
        if (!IsEditorLanguageCode(code)) continue;
        const juce::String name = TRANS(SingerConstants::GetLanguageName(static_cast<int>(code)));
        if (name.isNotEmpty()) languageBox.addItem(name, static_cast<int>(code));
    }
    const int voiceCode = SingerConstants::NoteLanguageFromLanguageID(voiceLanguage, 0);
    // With no usable code in the list, the voice's own language becomes the single choice,
    // provided it has a code.
    if (languageBox.getNumItems() == 0 && voiceCode != 0)
        languageBox.addItem(TRANS(SingerConstants::GetLanguageName(voiceCode)), voiceCode);
    languageBox.setSelectedId(voiceCode, juce::dontSendNotification);
    // The selection above was made silently, so onChange will not bring the toggle's text up to
    // date for it.
    UpdateUnitToggleText();
}

void LyricEditorComponent::UpdateUnitToggleText() {
    unitToggle.setButtonText(languageBox.getSelectedId() == kJapaneseCode ? TRANS("One note per character")
                                                                          : TRANS("One note with one syllable"));
}

void LyricEditorComponent::UpdateTexts() {
    spaceToggle.setButtonText(TRANS("Space"));
    updateButton.setButtonText(TRANS("Update"));
    UpdateUnitToggleText();
    languageLabel.setText(TRANS("Language"), juce::dontSendNotification);
    for (int i = 0; i < languageBox.getNumItems(); ++i) {
        const int code = languageBox.getItemId(i);
        // Only the item's text changes; its id, and with it the selected language, stays.
        languageBox.changeItemText(code, TRANS(SingerConstants::GetLanguageName(code)));
    }
    lyricField.setTitle(TRANS("Lyric"));
    setTitle(TRANS(kTitle));
    UpdateStartText();
    // The update button is as wide as its text needs, so a new text calls for a new layout.
    resized();
}

void LyricEditorComponent::UpdateStartText() {
    // The number goes in after translation, so a translated sentence can hold XXX wherever it
    // likes: a maximumCount of 12 gives "(Up to 12 notes)".
    const juce::String text = (fromSelected ? TRANS("Set lyrics to start from the selected note.\n(Up to XXX notes)")
                                            : TRANS("Set lyrics to start from the first note.\n(Up to XXX notes)"))
                                  .replace("XXX", juce::String(maximumCount));
    // Repeated calls with the same text must not make a screen reader announce it again.
    if (startText.getText() == text) return;
    startText.setText(text, juce::dontSendNotification);
    if (auto* handler = startText.getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
}

void LyricEditorComponent::buttonClicked(juce::Button* button) {
    if (button == &updateButton) {
        const bool atSpaces = spaceToggle.getToggleState();
        // The mode is stored on Update and not when a toggle is clicked, so a choice that was
        // never applied is not remembered.
        Config::GetInstance().SetLyricEditSplitMode(atSpaces ? kSpaceMode : kUnitMode);
        if (onUpdate) {
            const int code = languageBox.getSelectedId();
            const juce::StringArray lyrics =
                ParseLyricsToNotes(lyricField.getText(), atSpaces, code, maximumCount, languageDataFolder);
            onUpdate(lyrics, static_cast<std::uint64_t>(code));
        }
    } else if ((button == &spaceToggle || button == &unitToggle) && lyricField.isShowing()) {
        lyricField.grabKeyboardFocus();
    }
}

void LyricEditorComponent::lookAndFeelChanged() {
    UpdateTexts();
}

void LyricEditorComponent::visibilityChanged() {
    if (isVisible() && lyricField.isShowing()) lyricField.grabKeyboardFocus();
}

void LyricEditorComponent::paint(juce::Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    const juce::Colour outline = findColour(LookAndFeel_NW::Outline);
    if (h > kTitledHeight) {
        g.setColour(findColour(juce::Label::textColourId));
        g.setFont(juce::Font(kTitleFontHeight));
        g.drawText(TRANS(kTitle), juce::Rectangle<int>(5, 5, w - 10, 30), juce::Justification::centredLeft, true);
        g.setColour(outline);
        g.fillRect(5, 39, w - 10, 1);
    }
    g.setColour(outline);
    g.drawRect(0, 0, w, h, 1);
}

// At 300 by 300 the title strip ends at 40, the lyric field runs from 84 to 219, the language box
// from 222 to 244, the toggles from 247 to 269 and the update button from 272 to 297. The lower
// rows are measured from the bottom edge, so the lyric field takes up any change in height.
void LyricEditorComponent::resized() {
    const int w = getWidth();
    const int h = getHeight();
    const int top = h > kTitledHeight ? kTitleSpace : 0;
    startText.setBounds(5, top, w - 10, kStartTextHeight);
    lyricField.setBounds(3, top + 2 * kRowHeight, w - 6, h - 2 * kRowHeight - (top + 2 * kRowHeight) - 37);
    languageBox.setBounds(w / 3, h - 2 * kRowHeight - 34, 2 * w / 3 - 3, kRowHeight);
    const int half = (w - 3) / 2;
    spaceToggle.setBounds(3, h - kRowHeight - 31, half, kRowHeight);
    unitToggle.setBounds(half + 3, h - kRowHeight - 31, half, kRowHeight);
    const int updateWidth = std::max(updateButton.getBestWidthForHeight(kUpdateHeight), kNarrowestUpdate);
    updateButton.setBounds((w - updateWidth) / 2, h - 28, updateWidth, kUpdateHeight);
}

std::unique_ptr<juce::AccessibilityHandler> LyricEditorComponent::createAccessibilityHandler() {
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

}  // namespace cantelo
