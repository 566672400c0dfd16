#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/common/LanguageConstants.h"
#include "app/widgets/TriStatePopupMenuComponent.h"

namespace cantelo {

// A drop-down that shows and changes the note language of a set of notes. It keeps
// no selection of its own: it shows the language all its notes share, and its menu
// offers one tri-state item per note language, so a mixed set can be set to one.
// Languages the voice does not sing are offered only while some note has them,
// disabled and in red.
class NoteLanguageComboBox : public juce::Component {
public:
    struct LanguageItem {
        juce::String text;  // untranslated
        int state;          // a TriStatePopupMenuComponent::State
        std::uint64_t languageCode;
        bool supported;
    };

    // notes: at least one Note tree. supportedCodes: the note-language codes of the
    // voice; when empty, only the voice's own language counts as supported.
    NoteLanguageComboBox(const std::vector<juce::ValueTree>& notes, const std::vector<std::int64_t>& supportedCodes,
                         SingerConstants::VoiceLanguageID voiceLanguage);
    ~NoteLanguageComboBox() override;

    // Called with the chosen code and the state the item delivers (0 off, 1 on).
    std::function<void(std::uint64_t, TriStatePopupMenuComponent::State)> onLanguageChosen;

    const std::vector<LanguageItem>& GetLanguageItems() const { return languageItems; }
    // The translated name of the language every note has; empty when they differ.
    juce::String GetSelectedText() const;

    // The menu that ShowMenu opens.
    juce::PopupMenu BuildMenu();
    void ShowMenu();

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void resized() override {}
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    const LanguageItem* FirstSharedItem() const;

    std::vector<LanguageItem> languageItems;

    JUCE_DECLARE_NON_COPYABLE(NoteLanguageComboBox)
};

}  // namespace cantelo
