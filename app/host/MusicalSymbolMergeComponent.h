#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace cantelo {

class Score;

// Asks whose tempo, time-signature and key marks the project takes when several song
// tracks of a project or an imported file disagree: one radio button per track and,
// beside them, a preview of the ticked track's marks. The dialog ends with the 1-based
// position of the ticked track, or 0 for Cancel and for closing the window.
class MusicalSymbolMergeComponent : public juce::Component, private juce::ComponentListener {
public:
    static constexpr int kRadioGroup = 0x3000;
    static constexpr int kWidth = 500;

    // The preview: the marks of one score in a viewport that scrolls sideways, beside
    // the names of their rows.
    class MusicalSymbolContent : public juce::Component {
    public:
        MusicalSymbolContent();
        ~MusicalSymbolContent() override;

        // Shows the score's marks (none: an empty preview). The score must outlive the preview.
        void SetScore(const Score* score);
        const Score* GetScore() const { return score; }
        juce::Viewport& GetViewport() { return viewport; }
        // The viewport's height: the marks and its scroll bar.
        int GetPreviewHeight() const;

        void paint(juce::Graphics& g) override;
        void resized() override;

    private:
        const Score* score = nullptr;
        juce::Viewport viewport;
        juce::Label tempoLabel, beatLabel, keyLabel;
    };

    // One button per name; the i-th score holds the marks of the i-th track.
    MusicalSymbolMergeComponent(std::vector<juce::String> trackNames, std::vector<std::unique_ptr<Score>> scores);
    ~MusicalSymbolMergeComponent() override;

    // Fills the options of a dialog that owns the content, with the program's background,
    // no way out but the buttons and the close button, centred over centreAround.
    static void ShowDialog(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                           MusicalSymbolMergeComponent* content, juce::Component* centreAround);

    // Ends the dialog with 0 when the component goes first (the window it was asked over).
    void CloseWhenDeleted(juce::Component& owner);

    void OnToggleClicked(int index);
    void OnOkClicked();
    void OnCancelClicked();

    int GetNumTrackButtons() const { return static_cast<int>(trackButtons.size()); }
    juce::ToggleButton& GetTrackButton(int index) { return *trackButtons[static_cast<size_t>(index)]; }
    const Score* GetScore(int index) const { return scores[static_cast<size_t>(index)].get(); }
    MusicalSymbolContent& GetPreview() { return preview; }
    juce::Label& GetCaption() { return caption; }
    juce::TextButton& GetOkButton() { return okButton; }
    juce::TextButton& GetCancelButton() { return cancelButton; }

    void resized() override;

private:
    void componentBeingDeleted(juce::Component& component) override;

    juce::Component::SafePointer<juce::Component> watched;
    juce::Label caption;
    juce::TextButton okButton, cancelButton;
    MusicalSymbolContent preview;
    std::vector<std::unique_ptr<juce::ToggleButton>> trackButtons;
    std::vector<std::unique_ptr<Score>> scores;
};

// Opens the "Musical Symbol Merge Setting" dialog over owner's window, modal but without
// a nested message loop; onResult gets the dialog's result once it closes (not when owner
// has gone by then). The dialog window, or null when it could not be shown.
juce::DialogWindow* AskForMarkTrack(juce::Component& owner, std::vector<juce::String> trackNames,
                                    std::vector<std::unique_ptr<Score>> scores,
                                    std::function<void(int result)> onResult);

}  // namespace cantelo
