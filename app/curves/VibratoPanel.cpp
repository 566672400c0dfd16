/*
 * Hosts two alternative vibrato views in one row and switches between them with a pair of radio
 * buttons. The mode number is the shared state: it picks the visible child, indexes the button
 * list and is stored in the configuration for the next panel. Clipboard commands go to the view
 * that the mode selects, while selection, edit state, editability and play position go to both, so
 * the hidden view is up to date when shown. Change messages from either view are sent on as the
 * row's own.
 */
#include "app/curves/VibratoPanel.h"

#include "app/common/Config.h"
#include "app/curves/DetailedVibratoPanel.h"
#include "app/curves/SimplifiedVibratoPanel.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

namespace {
// Buttons with the same parent and the same group id exclude each other, so turning one on turns
// the other off.
constexpr int kRadioGroup = 12345;
constexpr int kButtonWidth = 70;
constexpr int kButtonHeight = 25;
}  // namespace

VibratoEditModeButton::VibratoEditModeButton(const juce::String& text, const juce::String& tooltip, int connectedEdges)
    : juce::TextButton(text), captionText(text), tooltipText(tooltip) {
    // The untranslated caption and tooltip are kept as members because they are the keys for each
    // later translation.
    setConnectedEdges(connectedEdges);
    setClickingTogglesState(true);
    setRadioGroupId(kRadioGroup);
    ReadLook();
}

// The colours are copied into the button and would stay those of the old look, so they are read
// again here.
void VibratoEditModeButton::lookAndFeelChanged() {
    juce::TextButton::lookAndFeelChanged();
    ReadLook();
}

void VibratoEditModeButton::ReadLook() {
    const juce::Colour base = findColour(LookAndFeel_NW::Background), accent = findColour(0);
    setColour(juce::TextButton::buttonColourId, base);
    // The pressed button's fill lies 15 percent of the way from the background to the accent
    // colour.
    setColour(juce::TextButton::buttonOnColourId, base.interpolatedWith(accent, 0.15f));
    setColour(juce::TextButton::textColourOnId, accent);
    setButtonText(TRANS(captionText));
    setTooltip(TRANS(tooltipText));
    setTitle(TRANS(tooltipText));
}

VibratoPanel::VibratoPanel(IFrameParameter& frameParameter, IGlobalParameter& globals, const Score& songScore,
                           bool isEditable, double position, ControlPanelStatus& control, MainPanelStatus& main,
                           double minimum, double maximum)
    : BasePanel(songScore, isEditable, position, control, main) {
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    const int stored = Config::GetInstance().GetVibratoEditMode();
    // Any stored number other than Detailed falls back to Simplified, which keeps the mode a valid
    // index into the two buttons.
    mode = stored == Detailed ? Detailed : Simplified;
    detailed = std::make_unique<DetailedVibratoPanel>(frameParameter, globals, songScore, isEditable, position, control,
                                                      main);
    // Added without being shown; visibilityChanged() decides below which view appears.
    addChildComponent(*detailed);
    simplified = std::make_unique<SimplifiedVibratoPanel>(frameParameter, songScore, isEditable, position, control, main,
                                                          minimum, maximum);
    addChildComponent(*simplified);
    detailed->addChangeListener(this);
    simplified->addChangeListener(this);

    // The order of the buttons must match the Mode values, 0 for simplified and 1 for detailed.
    // NEEDS_TRANS only marks the text for translation; the button translates it itself. Being
    // added after the views, the buttons lie in front of them.
    buttons.push_back(std::make_unique<VibratoEditModeButton>(NEEDS_TRANS("Simplified"), NEEDS_TRANS("Switch to Simple Edit View"),
                                                              juce::Button::ConnectedOnRight));
    buttons.push_back(std::make_unique<VibratoEditModeButton>(NEEDS_TRANS("Detailed"), NEEDS_TRANS("Switch to Detailed Edit View"),
                                                              juce::Button::ConnectedOnLeft));
    for (int m = 0; m < 2; ++m) {
        buttons[static_cast<size_t>(m)]->onClick = [this, m] { Show(m); };
        addAndMakeVisible(*buttons[static_cast<size_t>(m)]);
    }
    // Without a notification, onClick does not run, so restoring the mode does not write it back
    // to the configuration.
    buttons[static_cast<size_t>(mode)]->setToggleState(true, juce::dontSendNotification);
    visibilityChanged();
    SetName("Vibrato");
    ResetCaches();
}

// Unregisters from the views while they still exist. The destructor is defined here because the
// header only declares the view classes, and deleting them needs their full definitions.
VibratoPanel::~VibratoPanel() {
    detailed->removeChangeListener(this);
    simplified->removeChangeListener(this);
    detailed.reset();
    simplified.reset();
    buttons.clear();
}

// The mode must be set first, since visibilityChanged() reads it to choose the view.
void VibratoPanel::Show(int newMode) {
    mode = newMode;
    visibilityChanged();
    Config::GetInstance().SetVibratoEditMode(newMode);
}

BasePanel* VibratoPanel::CurrentView() const {
    return mode == Detailed ? static_cast<BasePanel*>(detailed.get()) : static_cast<BasePanel*>(simplified.get());
}

void VibratoPanel::visibilityChanged() {
    // When the row is hidden, both views are hidden as well, whatever the mode.
    const bool shown = isVisible();
    detailed->setVisible(shown && mode == Detailed);
    simplified->setVisible(shown && mode == Simplified);
}

void VibratoPanel::enablementChanged() {
    const bool enabled = isEnabled();
    // The start and end are taken from the shared status only on enabling; a disabled row keeps
    // its last ones.
    if (enabled) {
        ownStart = mainStatus.rememberedStart;
        ownEnd = mainStatus.rememberedEnd;
    }
    for (auto& button : buttons) button->setVisible(enabled);
}

void VibratoPanel::resized() {
    detailed->setBounds(getLocalBounds());
    simplified->setBounds(getLocalBounds());
    // Leaves 3 pixels at each side and gives the detailed button its width first. At width 200, a
    // is 194 and the buttons span 57 to 127 and 127 to 197; at width 100 the simplified one
    // shrinks to 24. Below 7 pixels both get width 0.
    const int a = getWidth() < 7 ? 0 : getWidth() - 6;
    const int wd = std::min(a, kButtonWidth), ws = std::min(a - wd, kButtonWidth);
    buttons[1]->setBounds(a - wd + 3, 3, wd, kButtonHeight);
    buttons[0]->setBounds(a - wd - ws + 3, 3, ws, kButtonHeight);
}

std::unique_ptr<juce::AccessibilityHandler> VibratoPanel::createAccessibilityHandler() {
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

void VibratoPanel::ResetCaches() {
    detailed->ResetCaches();
    simplified->ResetCurveCaches();
}

void VibratoPanel::SetCollectiveSelectionPanel(CollectiveSelectionPanel* panel) {
    detailed->SetCollectiveSelectionPanel(panel);
    simplified->SetCollectiveSelectionPanel(panel);
}

bool VibratoPanel::IsOverSimplifiedBlock(const juce::MouseEvent& e) const {
    if (mode == Detailed) return false;
    // The event may come from another component, so its position is converted to the view's
    // coordinates. The press position is used, so during a drag the answer still concerns the
    // place where it began.
    const juce::MouseEvent local = e.getEventRelativeTo(simplified.get());
    return simplified->FindBlockAt(local.mouseDownPosition.toDouble(), true) >= 0;
}

void VibratoPanel::LayoutSimplifiedBlocks() {
    simplified->LayoutBlocks();
}

void VibratoPanel::SetEditable(bool isEditable) {
    BasePanel::SetEditable(isEditable);
    detailed->SetEditable(isEditable);
    simplified->SetEditable(isEditable);
}

// The hidden view holds its own selection, so it is cleared too.
void VibratoPanel::ClearSelection() {
    detailed->ClearSelection();
    simplified->ClearSelection();
}

void VibratoPanel::CancelEdit() {
    detailed->CancelEdit();
    simplified->CancelEdit();
}

void VibratoPanel::Delete() {
    CurrentView()->Delete();
}

void VibratoPanel::Cut(Clipboard& clipboard) {
    // Copying must come first, while the selected values are still there.
    Copy(clipboard);
    Delete();
}

void VibratoPanel::Copy(Clipboard& clipboard) {
    CurrentView()->Copy(clipboard);
}

void VibratoPanel::Paste(Clipboard& clipboard, double seconds) {
    CurrentView()->Paste(clipboard, seconds);
}

void VibratoPanel::SelectAll() {
    CurrentView()->SelectAll();
}

void VibratoPanel::SetPosition(double seconds) {
    BasePanel::SetPosition(seconds);
    detailed->SetPosition(seconds);
    simplified->SetPosition(seconds);
}

}  // namespace cantelo
