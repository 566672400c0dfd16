#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// What the two import-setting dialogs share: their "Import" and "Cancel" buttons in the
// bottom right corner, the bold caption font and how their dialog window is set up.
// The caller owns the content and reads its choices after the dialog has closed.
class ImportSettingContent : public juce::Component {
public:
    static constexpr int kWidth = 400;
    static constexpr int kRowHeight = 30;
    static constexpr int kMargin = 15;

    ImportSettingContent();

    // Fills the options of a dialog that shows the content without owning it, with the
    // program's background, no way out but the buttons and the close button, centred
    // over centreAround. The caller launches it and reads the modal result.
    static void ShowDialog(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                           ImportSettingContent* content, juce::Component* centreAround);

    // Told the result instead of an enclosing dialog window, when set (the plug-ins show
    // the content in their own dialog layer).
    std::function<void(int result)> onResult;

    juce::TextButton& GetImportButton() { return importButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }

protected:
    static juce::Font CaptionFont();
    // A caption label: bold, top-left, translated text.
    void AddCaption(juce::Label& label, const juce::String& text);
    // A caption's area cut from the bounds less the margin, so it clips in a window too
    // small for it.
    juce::Rectangle<int> WithinMargin(juce::Rectangle<int> area) const;
    void PlaceButtons();
    void EndDialog(int result);
    virtual int ImportResult() = 0;

private:
    juce::TextButton importButton;
    juce::TextButton cancelButton;
};

}  // namespace cantelo
