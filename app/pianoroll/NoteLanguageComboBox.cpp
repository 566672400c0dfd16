/*
 * Works out how a set of notes stands towards each voice language, then shows the result as a box,
 * a pop-up menu and an accessible combo box. The constructor turns the notes into a list of items
 * with an on, off or mixed state, and painting, menu and spoken text all read that list. The notes
 * themselves are neither kept nor changed: a choice in the menu goes out through onLanguageChosen.
 * The list is not rebuilt afterwards, so showing changed notes takes a new box.
 */
#include "app/pianoroll/NoteLanguageComboBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

#include "app/common/ScoreIds.h"
#include "app/editorbase/ReadOnlyTextValue.h"

namespace cantelo {

namespace {

constexpr float kComboCornerSize = 3.0f;
constexpr float kTextHeight = 15.0f;

// A note without the property reads as 0, which matches none of the codes from 1 up. The value
// passes through juce::int64 because juce::var converts to that type, which need not be the same
// type as std::int64_t on each platform.
std::int64_t LanguageOf(const juce::ValueTree& note) {
    return static_cast<std::int64_t>(static_cast<juce::int64>(note.getProperty(ScoreIds::NoteLanguage, 0)));
}

}  // namespace

NoteLanguageComboBox::NoteLanguageComboBox(const std::vector<juce::ValueTree>& notes,
                                           const std::vector<std::int64_t>& supportedCodes,
                                           SingerConstants::VoiceLanguageID voiceLanguage) {
    const std::int64_t voiceCode = SingerConstants::NoteLanguageFromLanguageID(voiceLanguage, 0);
    for (std::int64_t code = 1; code <= SingerConstants::kNumVoiceLanguages; ++code) {
        int state = TriStatePopupMenuComponent::Off;
        // The first note sets the expected answer and the first note that differs makes the item
        // Mixed. For notes with codes 1, 1, 2, codes 1 and 2 both come out Mixed and code 3 Off.
        // With no notes each item stays Off.
        if (!notes.empty()) {
            const bool firstHas = LanguageOf(notes.front()) == code;
            state = firstHas ? TriStatePopupMenuComponent::On : TriStatePopupMenuComponent::Off;
            for (size_t i = 1; i < notes.size(); ++i)
                if ((LanguageOf(notes[i]) == code) != firstHas) {
                    state = TriStatePopupMenuComponent::Mixed;
                    break;
                }
        }
        const bool supported = supportedCodes.empty() ? code == voiceCode
                                                      : std::find(supportedCodes.begin(), supportedCodes.end(), code) !=
                                                            supportedCodes.end();
        // An unsupported language is still listed when some note has it, so that the box can show
        // what the notes hold.
        if (!supported && state == TriStatePopupMenuComponent::Off) continue;
        languageItems.push_back({SingerConstants::GetLanguageName(static_cast<int>(code)), state,
                                 static_cast<std::uint64_t>(code), supported});
    }
}

NoteLanguageComboBox::~NoteLanguageComboBox() = default;

// An item is On only if each note has its code, so at most one can be On. The pointer goes into
// languageItems, which is filled once in the constructor, and holds as long as the box does.
const NoteLanguageComboBox::LanguageItem* NoteLanguageComboBox::FirstSharedItem() const {
    for (const LanguageItem& item : languageItems)
        if (item.state == TriStatePopupMenuComponent::On) return &item;
    return nullptr;
}

juce::String NoteLanguageComboBox::GetSelectedText() const {
    const LanguageItem* item = FirstSharedItem();
    return item != nullptr ? TRANS(item->text) : juce::String();
}

juce::PopupMenu NoteLanguageComboBox::BuildMenu() {
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    for (const LanguageItem& language : languageItems) {
        // The menu runs asynchronously and may outlive the box. The safe pointer turns null when
        // the box is deleted, and the code is copied so that the callback needs no item from the
        // list.
        juce::Component::SafePointer<NoteLanguageComboBox> self(this);
        const std::uint64_t code = language.languageCode;
        juce::PopupMenu::Item item = TriStatePopupMenuComponent::MakeItem(
            TRANS(language.text), static_cast<TriStatePopupMenuComponent::State>(language.state), true,
            [self, code](TriStatePopupMenuComponent::State chosen) {
                if (self != nullptr && self->onLanguageChosen) self->onLanguageChosen(code, chosen);
            });
        // An unsupported language stays enabled while all the notes share it; in the Mixed state
        // it is shown but cannot be picked.
        item.isEnabled = language.state == TriStatePopupMenuComponent::On || language.supported;
        if (!language.supported) item.colour = juce::Colours::red;
        menu.addItem(std::move(item));
    }
    return menu;
}

void NoteLanguageComboBox::ShowMenu() {
    if (!isEnabled() || isCurrentlyBlockedByAnotherModalComponent()) return;
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    // The order of the options matters: withTargetComponent also sets the target area to the
    // editor's bounds, and withTargetScreenArea then replaces it with the box's own, so the menu
    // opens at the box. The call returns before a choice is made.
    BuildMenu().showMenuAsync(juce::PopupMenu::Options()
                                  .withParentComponent(editor)
                                  .withTargetComponent(editor)
                                  .withMinimumWidth(getWidth())
                                  .withMaximumNumColumns(1)
                                  .withTargetScreenArea(getScreenBounds()));
}

void NoteLanguageComboBox::mouseDown(const juce::MouseEvent& event) {
    if (event.mods.isRightButtonDown() || !isEnabled()) return;
    if (event.eventComponent == this) ShowMenu();
}

void NoteLanguageComboBox::paint(juce::Graphics& g) {
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(findColour(juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), kComboCornerSize);
    g.setColour(findColour(juce::ComboBox::outlineColourId));
    // The half-pixel offset centres the one-pixel line on the pixels: at width 100 it runs from
    // 0.5 to 99.5 and its stroke fills 0 to 100. The max calls keep a box of zero size from giving
    // a negative one.
    g.drawRoundedRectangle(0.5f, 0.5f, static_cast<float>(std::max(w - 1, 0)), static_cast<float>(std::max(h - 1, 0)),
                           kComboCornerSize, 1.0f);

    // An open chevron, 9 pixels wide and 5 high, that ends 8 pixels from the right edge.
    juce::Path arrow;
    const float middle = static_cast<float>(h / 2);
    arrow.startNewSubPath(static_cast<float>(w - 17), middle - 2.0f);
    arrow.lineTo(static_cast<float>(w - 13), middle + 3.0f);
    arrow.lineTo(static_cast<float>(w - 8), middle - 2.0f);
    g.setColour(findColour(juce::ComboBox::arrowColourId).withAlpha(isEnabled() ? 0.9f : 0.2f));
    g.strokePath(arrow, juce::PathStrokeType(2.0f));

    // When the notes differ there is no shared item, and the box stays without text.
    if (const LanguageItem* item = FirstSharedItem()) {
        g.setFont(juce::Font(kTextHeight));
        g.setColour(item->supported ? findColour(juce::Label::textColourId) : juce::Colours::red);
        g.drawText(TRANS(item->text), juce::Rectangle<int>(5, 3, std::max(w - 8, 0), std::max(h - 6, 0)),
                   juce::Justification::centredLeft, true);
    }
}

namespace {

// Press and show-menu both open the same menu. The text is read from the box when it is asked for,
// so it needs no update of its own. The lambdas hold the box by reference, which works because a
// component owns its handler.
class LanguageBoxAccessibility : public juce::AccessibilityHandler {
public:
    explicit LanguageBoxAccessibility(NoteLanguageComboBox& box)
        : juce::AccessibilityHandler(
              box, juce::AccessibilityRole::comboBox,
              juce::AccessibilityActions()
                  .addAction(juce::AccessibilityActionType::press, [&box] { box.ShowMenu(); })
                  .addAction(juce::AccessibilityActionType::showMenu, [&box] { box.ShowMenu(); }),
              Interfaces{std::make_unique<ReadOnlyTextValue>([&box] { return box.GetSelectedText(); })}) {}
};

}  // namespace

std::unique_ptr<juce::AccessibilityHandler> NoteLanguageComboBox::createAccessibilityHandler() {
    return std::make_unique<LanguageBoxAccessibility>(*this);
}

}  // namespace cantelo
