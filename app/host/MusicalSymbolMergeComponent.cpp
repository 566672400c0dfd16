/*
 * Builds the dialog, keeps its preview in step with the ticked button and turns the choice into a
 * number. AskForMarkTrack creates the component, has ShowDialog fill the launch options and starts
 * the dialog; OK and Cancel then end it through EndEnclosingDialog. Buttons and scores are matched
 * by index, so both lists must keep the same order. The component owns the scores while the
 * preview borrows one, so the preview has to let go before the scores are destroyed. A listener on
 * the owner cancels the dialog if the owner is deleted first.
 */
#include "app/host/MusicalSymbolMergeComponent.h"

#include "app/document/Score.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/MusicalSymbolViewportContent.h"
#include "app/widgets/ModalDialogLaunch.h"

namespace cantelo {

namespace {

constexpr float kMergeCaptionFontHeight = 17.0f;
constexpr float kRowNameFontHeight = 15.0f;
constexpr int kMergeMargin = 15;
constexpr int kMergeRow = 30;
constexpr int kMergeIndent = 30;
constexpr int kMergeButtonWidth = 80;
// Both offsets run from the right edge to a button's left side. With 80-pixel buttons, OK covers
// 190 to 110 and Cancel 95 to 15, which leaves a gap of 15 between them and a margin of 15.
constexpr int kOkFromRight = 190;
constexpr int kCancelFromRight = 95;
constexpr int kButtonsFromBottom = 45;
// The caption above and the buttons below the tracks.
constexpr int kRowsAroundTracks = 105;
constexpr int kRowNamesWidth = 60;
constexpr int kRowNameLeft = 6;
constexpr int kRowNameWidth = 48;
constexpr int kRowNameHeight = 20;
// The name tops fall at 20, 44 and 68 and the bands behind them start at 18, 42 and 66, so each
// 20-pixel label sits centred in its 24-pixel band. The name spacing must stay equal to
// kMarkRowHeight.
constexpr int kFirstRowNameTop = 20;
constexpr int kRowNameSpacing = 24;
constexpr int kMarkRowTop = 18;
constexpr int kMarkRowHeight = 24;

void SetUpRowName(juce::Component& parent, juce::Label& label, const juce::String& text) {
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(kRowNameFontHeight));
    label.setJustificationType(juce::Justification::centredRight);
    // Removes the label's default border, which would take space from the narrow 48-pixel name
    // column.
    label.setBorderSize({});
    parent.addAndMakeVisible(label);
}

}  // namespace

MusicalSymbolMergeComponent::MusicalSymbolContent::MusicalSymbolContent() {
    viewport.setScrollBarsShown(false, true);
    addAndMakeVisible(viewport);
    SetUpRowName(*this, tempoLabel, TRANS("Tempo"));
    SetUpRowName(*this, beatLabel, TRANS("Beat"));
    SetUpRowName(*this, keyLabel, TRANS("Key"));
}

MusicalSymbolMergeComponent::MusicalSymbolContent::~MusicalSymbolContent() = default;

// Builds new content for each score instead of updating the old one. The viewport owns that
// content and deletes it when it is replaced or set to null; the score itself stays with the
// caller.
void MusicalSymbolMergeComponent::MusicalSymbolContent::SetScore(const Score* shown) {
    score = shown;
    if (score == nullptr)
        viewport.setViewedComponent(nullptr);
    else
        viewport.setViewedComponent(new MusicalSymbolViewportContent(score), true);
}

// Does not depend on the current bounds, so the dialog's constructor can use it to choose a size
// before anything is laid out.
int MusicalSymbolMergeComponent::MusicalSymbolContent::GetPreviewHeight() const {
    return viewport.getScrollBarThickness() + MusicalSymbolViewportContent::kHeight;
}

void MusicalSymbolMergeComponent::MusicalSymbolContent::paint(juce::Graphics& g) {
    g.fillAll(findColour(LookAndFeel_NW::Background));
    g.setColour(findColour(LookAndFeel_NW::Outline));
    for (int i = 0; i < 3; ++i) g.fillRect(0, kMarkRowTop + kMarkRowHeight * i, kRowNamesWidth, kMarkRowHeight);
}

void MusicalSymbolMergeComponent::MusicalSymbolContent::resized() {
    viewport.setBounds(kRowNamesWidth, 0, getWidth() - kRowNamesWidth, GetPreviewHeight());
    int y = kFirstRowNameTop;
    for (auto* label : {&tempoLabel, &beatLabel, &keyLabel}) {
        label->setBounds(kRowNameLeft, y, kRowNameWidth, kRowNameHeight);
        y += kRowNameSpacing;
    }
}

MusicalSymbolMergeComponent::MusicalSymbolMergeComponent(std::vector<juce::String> trackNames,
                                                         std::vector<std::unique_ptr<Score>> givenScores)
    : scores(std::move(givenScores)) {
    caption.setText(TRANS("Track to load tempo, time signature, and key signature"), juce::dontSendNotification);
    caption.setFont(juce::Font(kMergeCaptionFontHeight, juce::Font::bold));
    caption.setJustificationType(juce::Justification::topLeft);
    addAndMakeVisible(caption);

    for (size_t i = 0; i < trackNames.size(); ++i) {
        auto button = std::make_unique<juce::ToggleButton>(trackNames[i]);
        // JUCE unticks the other buttons with the same group id under the same parent, so these
        // buttons must remain siblings for one choice to exclude the rest.
        button->setRadioGroupId(kRadioGroup);
        button->onClick = [this, i] { OnToggleClicked(static_cast<int>(i)); };
        addAndMakeVisible(*button);
        trackButtons.push_back(std::move(button));
    }
    addAndMakeVisible(preview);
    if (!trackButtons.empty() && !scores.empty()) {
        // The first track is ticked without a notification, so OnToggleClicked does not run and
        // the preview has to be given its score by hand.
        trackButtons.front()->setToggleState(true, juce::dontSendNotification);
        preview.SetScore(scores.front().get());
    }

    okButton.setButtonText("OK");
    cancelButton.setButtonText(TRANS("Cancel"));
    okButton.onClick = [this] { OnOkClicked(); };
    cancelButton.onClick = [this] { OnCancelClicked(); };
    addAndMakeVisible(okButton);
    addAndMakeVisible(cancelButton);

    const int tracksHeight = kMergeRow * GetNumTrackButtons();
    // Comes last because setSize triggers resized(), which places the children added above. The
    // taller of the two columns sets the height. Of the extra 105, 45 lie above the tracks (margin
    // 15 and caption 30), 45 are for the buttons, and 15 remain as a gap.
    setSize(kWidth, juce::jmax(tracksHeight, preview.GetPreviewHeight()) + kRowsAroundTracks);
}

MusicalSymbolMergeComponent::~MusicalSymbolMergeComponent() {
    // The owner would otherwise keep a pointer to a destroyed listener. An owner that is already
    // gone reads as null through the SafePointer.
    if (watched != nullptr) watched->removeComponentListener(this);
    // The preview's content points into a score owned here.
    preview.SetScore(nullptr);
}

void MusicalSymbolMergeComponent::ShowDialog(juce::DialogWindow::LaunchOptions& options, const juce::String& title,
                                             MusicalSymbolMergeComponent* content, juce::Component* centreAround) {
    // Hands the content over to the options and then to the dialog launched from them, so the
    // caller must not delete it.
    options.content.setOwned(content);
    options.dialogTitle = title;
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    // JUCE asserts when asked for a colour that has not been registered, so a look-and-feel
    // without the program's background falls back to the standard window colour.
    options.dialogBackgroundColour = look.isColourSpecified(LookAndFeel_NW::Background)
                                         ? look.findColour(LookAndFeel_NW::Background)
                                         : look.findColour(juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = false;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.componentToCentreAround = centreAround;
}

// Watches one component at a time; a second call drops the earlier owner before taking the new
// one.
void MusicalSymbolMergeComponent::CloseWhenDeleted(juce::Component& owner) {
    if (watched != nullptr) watched->removeComponentListener(this);
    watched = &owner;
    owner.addComponentListener(this);
}

void MusicalSymbolMergeComponent::componentBeingDeleted(juce::Component& component) {
    component.removeComponentListener(this);
    // Cleared before the dialog is ended, so later clean-up does not reach for a component that is
    // being destroyed.
    watched = nullptr;
    OnCancelClicked();
}

// Choosing a radio button also unticks the previous one, and JUCE sends a click for that button
// too. The toggle test drops that click, so the preview follows the newly ticked track. A track
// with no score at its index gets an empty preview.
void MusicalSymbolMergeComponent::OnToggleClicked(int index) {
    if (index < 0 || index >= GetNumTrackButtons() || !GetTrackButton(index).getToggleState()) return;
    preview.SetScore(index < static_cast<int>(scores.size()) ? scores[static_cast<size_t>(index)].get() : nullptr);
}

void MusicalSymbolMergeComponent::OnOkClicked() {
    // The result is 1-based to keep 0 free: ticking the third button gives i = 2 and a result of
    // 3. OK with nothing ticked gives 0, the same as Cancel.
    int result = 0;
    for (int i = 0; i < GetNumTrackButtons(); ++i)
        if (GetTrackButton(i).getToggleState()) {
            result = i + 1;
            break;
        }
    EndEnclosingDialog(*this, result);
}

void MusicalSymbolMergeComponent::OnCancelClicked() { EndEnclosingDialog(*this, 0); }

// At the width of 500, the track buttons span x 30 to 250 and the preview 250 to 485. The first
// track starts at y = 15 + 30 * 1 = 45, just under the caption.
void MusicalSymbolMergeComponent::resized() {
    const int w = getWidth();
    const int h = getHeight();
    caption.setBounds(kMergeMargin, kMergeMargin, juce::jmax(0, w - 2 * kMergeMargin), kMergeRow);
    for (int i = 0; i < GetNumTrackButtons(); ++i)
        GetTrackButton(i).setBounds(kMergeIndent, kMergeMargin + kMergeRow * (i + 1), w / 2 - kMergeIndent, kMergeRow);
    preview.setBounds(w / 2, kMergeMargin + kMergeRow, w / 2 - kMergeMargin, preview.GetPreviewHeight());
    okButton.setBounds(w - kOkFromRight, h - kButtonsFromBottom, kMergeButtonWidth, kMergeRow);
    cancelButton.setBounds(w - kCancelFromRight, h - kButtonsFromBottom, kMergeButtonWidth, kMergeRow);
}

juce::DialogWindow* AskForMarkTrack(juce::Component& owner, std::vector<juce::String> trackNames,
                                    std::vector<std::unique_ptr<Score>> scores,
                                    std::function<void(int result)> onResult) {
    juce::DialogWindow::LaunchOptions options;
    auto* content = new MusicalSymbolMergeComponent(std::move(trackNames), std::move(scores));
    MusicalSymbolMergeComponent::ShowDialog(options, TRANS("Musical Symbol Merge Setting"), content,
                                            owner.getTopLevelComponent());
    juce::DialogWindow* dialog = LaunchModalDialog(options, owner, std::move(onResult));
    // The content now belongs to the dialog, so it is touched again only when the launch
    // succeeded.
    if (dialog != nullptr) content->CloseWhenDeleted(owner);
    return dialog;
}

}  // namespace cantelo
