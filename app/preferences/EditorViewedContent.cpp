/*
 * Builds a page of labelled settings in which each control starts from the value in Config and
 * writes back to it. The constructor adds the controls through AddRow and AddToggle, which record
 * them in rows. That one list then drives both the texts in UpdateTexts and the layout in resized,
 * so the order of the AddRow calls is the order on screen. Combo boxes report through
 * comboBoxChanged, while toggles and the lyric editor use their own callbacks. A look-and-feel
 * change rebuilds the texts and the translated items in place.
 */
#include "app/preferences/EditorViewedContent.h"

#include "app/common/Config.h"
#include "app/preferences/PreferenceRows.h"
#include "app/preferences/RepaintAllTopLevelWindows.h"

namespace cantelo {

namespace {

// The position in each list decides the stored value, because FillItems numbers items from 1.
// Moving or inserting an entry changes the meaning of settings already saved. NEEDS_TRANS leaves
// the text as a key; TRANS looks it up when the box is filled.
constexpr const char* kNumeralItems[] = {NEEDS_TRANS("Hide"), NEEDS_TRANS("Current value only"),
                                         NEEDS_TRANS("Current value + Difference"), NEEDS_TRANS("Only difference")};
// Unlike the other lists, this one is stored as the item id itself: 1 for the sine wave, 2 for the
// voice library, with no shift by one.
constexpr const char* kKeyToneItems[] = {NEEDS_TRANS("sine wave"), NEEDS_TRANS("selected voice library")};
constexpr const char* kScoreBackgroundItems[] = {NEEDS_TRANS("Rainbow"), NEEDS_TRANS("Gray"), NEEDS_TRANS("Simple")};
constexpr const char* kAdjustBackgroundItems[] = {NEEDS_TRANS("Default"), NEEDS_TRANS("Gray")};

// Rebuilds a box in the current language. Clearing also drops the selection, so the caller passes
// the id to select again. Nothing here notifies listeners, so a refill is not taken for a choice
// by the user.
template <size_t N>
void FillItems(juce::ComboBox& box, const char* const (&items)[N], int selectedId) {
    box.clear(juce::dontSendNotification);
    for (size_t i = 0; i < N; ++i) box.addItem(TRANS(items[i]), static_cast<int>(i) + 1);
    box.setSelectedId(selectedId, juce::dontSendNotification);
}

}  // namespace

EditorViewedContent::EditorViewedContent() {
    Config& config = Config::GetInstance();
    AddRow(numeralDisplay, NEEDS_TRANS("Numeral display on Adjustment Screen"));
    // Middle C keeps its note names in every language.
    middleC.addItem("C5", kMiddleCBaseId - 1);
    // A combo box uses id 0 for "nothing selected", so the stored values -1, 0 and 1 are shifted
    // by kMiddleCBaseId to the ids 99, 100 and 101. A stored -1 thus selects "C5".
    middleC.addItem("C4", kMiddleCBaseId);
    middleC.addItem("C3", kMiddleCBaseId + 1);
    middleC.setSelectedId(config.GetDisplayMiddleC() + kMiddleCBaseId, juce::dontSendNotification);
    AddRow(middleC, NEEDS_TRANS("Display Middle C As"));
    AddRow(keyTone, NEEDS_TRANS("Tone on Keyboard Presses"));
    AddToggle(playSound, NEEDS_TRANS("Play Sound When Editing Note"), config.GetPlaySoundWhenEditingNote(),
              [](bool on) { Config::GetInstance().SetPlaySoundWhenEditingNote(on); });
    AddToggle(clickToEnter, NEEDS_TRANS("Click to Enter Note"), config.GetInputNoteOnClick(),
              [](bool on) { Config::GetInstance().SetInputNoteOnClick(on); });
    AddToggle(adjustBackground, NEEDS_TRANS("Adjust Background to Key Signature"), config.GetAdjustBackground(),
              [](bool on) { Config::GetInstance().SetAdjustBackground(on); });
    AddToggle(adjustLyrics, NEEDS_TRANS("Adjust Lyrics to Key Signature"), config.GetAdjustLyrics(),
              [](bool on) { Config::GetInstance().SetAdjustLyrics(on); });
    initialLyrics.setMultiLine(false);
    initialLyrics.setText(config.GetInitialLyric(), false);
    // The lyric is stored when the editor loses focus, not at each keystroke, so half-typed text
    // does not reach the other windows.
    initialLyrics.onFocusLost = [this] {
        Config::GetInstance().SetInitialLyric(initialLyrics.getText());
        RepaintAllTopLevelWindows();
    };
    AddRow(initialLyrics, NEEDS_TRANS("Initial Lyrics"));
    AddToggle(lineDisplay, NEEDS_TRANS("Line Display on Adjustment Screen"), config.GetLineDisplayOnAdjustScreen(),
              [](bool on) { Config::GetInstance().SetLineDisplayOnAdjustScreen(on); });
    AddToggle(stateLine, NEEDS_TRANS("Timing Status Line"), config.GetDisplayStateLine(),
              [](bool on) { Config::GetInstance().SetDisplayStateLine(on); });
    AddRow(scoreBackground, NEEDS_TRANS("Score Edit Screen"));
    AddRow(adjustScreenBackground, NEEDS_TRANS("Adjust Screen"));
    for (auto* heading : {&lineViewHeading, &backgroundHeading}) {
        heading->setFont(juce::Font(PreferenceRows::kHeadingFontHeight, juce::Font::bold));
        addAndMakeVisible(*heading);
    }
    for (auto* box : {&numeralDisplay, &middleC, &keyTone, &scoreBackground, &adjustScreenBackground})
        box->addListener(this);
    // This needs every row to be in place, since it walks rows. The size comes last because
    // setSize runs resized, which walks them too.
    UpdateTexts();
    setSize(kWidth, kHeight);
}

EditorViewedContent::~EditorViewedContent() {
    for (auto* box : {&numeralDisplay, &middleC, &keyTone, &scoreBackground, &adjustScreenBackground})
        box->removeListener(this);
}

// The row keeps the bare labelKey pointer, so the key must outlive the page, as a string literal
// does. The label is attached to the left of the control and follows it, which is why resized
// places controls only. The row owns the label but not the control.
void EditorViewedContent::AddRow(juce::Component& control, const char* labelKey) {
    addAndMakeVisible(control);
    auto label = std::make_unique<juce::Label>();
    label->setJustificationType(juce::Justification::centredRight);
    label->setFont(juce::Font(PreferenceRows::kLabelFontHeight));
    label->attachToComponent(&control, true);
    addAndMakeVisible(*label);
    rows.push_back({&control, labelKey, std::move(label)});
}

// The click handler holds the toggle by reference, so the toggle must live as long as its own
// callback; the members passed here do. The stored state is set without notification, before the
// handler exists, so building the page writes nothing back.
void EditorViewedContent::AddToggle(juce::ToggleButton& toggle, const char* labelKey, bool stored,
                                    std::function<void(bool)> store) {
    toggle.setToggleState(stored, juce::dontSendNotification);
    toggle.onClick = [&toggle, store = std::move(store)] {
        store(toggle.getToggleState());
        RepaintAllTopLevelWindows();
    };
    AddRow(toggle, labelKey);
}

// Selections are read from Config again instead of being kept from the boxes, so a refill also
// picks up a value changed elsewhere. The middle C box is left out because its items are not
// translated.
void EditorViewedContent::FillTranslatedBoxes() {
    Config& config = Config::GetInstance();
    FillItems(numeralDisplay, kNumeralItems, config.GetDisplayModeOfNumericalValues() + 1);
    // A stored tone outside the list leaves the box without a selection.
    FillItems(keyTone, kKeyToneItems, config.GetPianoKeySoundType());
    FillItems(scoreBackground, kScoreBackgroundItems, config.GetScoreEditScreenBackgroundType() + 1);
    FillItems(adjustScreenBackground, kAdjustBackgroundItems, config.GetAdjustScreenBackgroundType() + 1);
}

// Each key is used twice: as the visible label and as the control's title, which assistive
// technology reads.
void EditorViewedContent::UpdateTexts() {
    for (auto& row : rows) {
        row.label->setText(TRANS(row.key), juce::dontSendNotification);
        row.control->setTitle(TRANS(row.key));
    }
    lineViewHeading.setText(TRANS("Line View"), juce::dontSendNotification);
    backgroundHeading.setText(TRANS("Piano Roll Background"), juce::dontSendNotification);
    FillTranslatedBoxes();
}

void EditorViewedContent::lookAndFeelChanged() {
    UpdateTexts();
}

// Each branch first drops ids outside its own list, including 0 for no selection, and then a
// choice equal to the stored value, so picking the same item again causes neither a write nor a
// repaint. Only a real change reaches the repaint at the end.
void EditorViewedContent::comboBoxChanged(juce::ComboBox* box) {
    Config& config = Config::GetInstance();
    const int id = box->getSelectedId();
    if (box == &numeralDisplay) {
        // With ids one above the stored mode, picking the third item gives id 3 and stores 2.
        if (id < 1 || id > 4 || id == config.GetDisplayModeOfNumericalValues() + 1) return;
        config.SetDisplayModeOfNumericalValues(id - 1);
    } else if (box == &middleC) {
        if (id < kMiddleCBaseId - 1 || id > kMiddleCBaseId + 1 || id == config.GetDisplayMiddleC() + kMiddleCBaseId)
            return;
        config.SetDisplayMiddleC(id - kMiddleCBaseId);
    } else if (box == &keyTone) {
        if ((id != 1 && id != 2) || id == config.GetPianoKeySoundType()) return;
        config.SetPianoKeySoundType(id);
    } else if (box == &scoreBackground) {
        if (id < 1 || id > 3 || id == config.GetScoreEditScreenBackgroundType() + 1) return;
        config.SetScoreEditScreenBackgroundType(id - 1);
    } else if (box == &adjustScreenBackground) {
        if ((id != 1 && id != 2) || id == config.GetAdjustScreenBackgroundType() + 1) return;
        config.SetAdjustScreenBackgroundType(id - 1);
    } else {
        return;
    }
    RepaintAllTopLevelWindows();
}

void EditorViewedContent::resized() {
    const int width = getWidth();
    const int x = juce::roundToInt(PreferenceRows::kControlX * width);
    const int controlWidth = juce::roundToInt(PreferenceRows::kControlWidth * width);
    int y = PreferenceRows::kTopMargin;
    for (auto& row : rows) {
        // The headings are not in rows, so each is placed just before the first row of its section
        // and takes a full row of height. If another row becomes first in a section, this test
        // must name it instead.
        if (row.control == &lineDisplay || row.control == &scoreBackground) {
            auto& heading = row.control == &lineDisplay ? lineViewHeading : backgroundHeading;
            heading.setBounds(PreferenceRows::kHeadingX, y, juce::jmax(0, width - PreferenceRows::kHeadingX),
                              PreferenceRows::kRowHeight);
            y += PreferenceRows::kRowHeight + PreferenceRows::kRowGap;
        }
        row.control->setBounds(x, y, controlWidth, PreferenceRows::kRowHeight);
        y += PreferenceRows::kRowHeight + PreferenceRows::kRowGap;
    }
}

}  // namespace cantelo
