/*
 * Builds a row of tabs, one for each edit tool descriptor, and keeps it in step with
 * ControlPanelStatus, which holds the edit mode and the shown panels. A click on a tab invokes the
 * descriptor's command, while a click on its small button changes the status directly. The bar and
 * its tabs each listen to the status and bring themselves up to date from it. Tabs stand in the
 * order of the descriptors, and the stored mask of shown panels uses the same order for its bits.
 */
#include "app/songview/AdjustToolBar.h"

#include "app/document/EditToolTable.h"
#include "app/songview/EditorStatusTrees.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr float kTabHoverLightening = 0.2f;
// Height of the strip at the top of a tab that keeps the mode's colour while the tab is not the
// current one.
constexpr int kTopBand = 4;
constexpr float kCodeFontHeight = 15.0f;
constexpr float kTabDisabledOpacity = 0.5f;

// Drawn in pure black because UpdateImages looks for exactly that colour when it tints the eye.
const char* const kEyeSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 27.8 19.7">)"
    R"(<path d="M1.5 9.85 C6 2.5 21.8 2.5 26.3 9.85 C21.8 17.2 6 17.2 1.5 9.85 Z" fill="none" stroke="#000000" stroke-width="2"/>)"
    R"(<circle cx="13.9" cy="9.85" r="4" fill="#000000"/></svg>)";
const char* const kSquareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><rect x="0" y="0" width="100" height="100" )"
    R"(fill="none" stroke="none"/><rect x="20" y="20" width="60" height="60" fill="none" stroke="#000000" )"
    R"(stroke-width="5"/></svg>)";

// Gives null when the text is not valid XML, so callers test the result before they recolour it.
std::unique_ptr<juce::Drawable> FromSvg(const juce::String& text) {
    if (auto xml = juce::parseXML(text)) return juce::Drawable::createFromSVG(*xml);
    return nullptr;
}

}  // namespace

SubPanelButton::SubPanelButton() : juce::DrawableButton("SubPanel", juce::DrawableButton::ImageOnButtonBackground) {
    // This button style paints a background behind its image; clear colours let the tab show
    // through in both toggle states.
    setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour(juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
}

juce::Rectangle<float> SubPanelButton::getImageBounds() const {
    return getLocalBounds().reduced(2).toFloat();
}

// The button copies the images it is given, so the local drawables may go at the end. A row that
// is not adjustable gets one image for both states.
void SubPanelButton::UpdateImages(bool adjustable, bool current, juce::Colour rowColour) {
    auto eye = FromSvg(kEyeSvg);
    if (eye != nullptr && !current) eye->replaceColour(juce::Colours::black, rowColour);
    if (!adjustable) {
        setImages(eye.get());
        return;
    }
    auto square = FromSvg(kSquareSvg);
    // The first place is the image for toggled off and the fifth the one for toggled on, so
    // afterwards the toggle state alone swaps square and eye.
    setImages(square.get(), nullptr, nullptr, nullptr, eye.get());
}

// A press from a screen reader goes through triggerClick and so takes the same path as a mouse
// click.
AdjustToolAccessibilityHandler::AdjustToolAccessibilityHandler(juce::Button& button, std::function<bool()> isChecked)
    : juce::AccessibilityHandler(button, juce::AccessibilityRole::radioButton,
                                 juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                                                        [&button] { button.triggerClick(); })),
      checked(std::move(isChecked)) {}

// Asks the callback at each query and keeps no copy, so the answer cannot lag behind the button.
juce::AccessibleState AdjustToolAccessibilityHandler::getCurrentState() const {
    auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
    return checked() ? state.withChecked() : state;
}

namespace AdjustToolRows {

// A button that toggles on click has already flipped when this runs, so its toggle state is the
// wanted one. For the current mode it is put back on, without a notification. That test comes
// first, so a click on the Note row in Note mode changes nothing. From Note mode another row's
// button switches the mode, whichever way it flipped; otherwise it shows or hides the panel.
void ShowHideClicked(ControlPanelStatus& status, SubPanelButton& button, int rowMode, juce::Component& row) {
    const int e = status.GetEditMode();
    if (rowMode == e)
        button.setToggleState(true, juce::dontSendNotification);
    else if (e == ControlPanelStatus::Note)
        status.SetEditMode(rowMode);
    else if (button.getToggleState())
        status.ShowPanel(rowMode, true);
    else
        status.HidePanel(rowMode);
    if (auto* controller = AbstractPanelController::FindFor(&row)) controller->PanelStatusChanged();
}

// Each assigned key is added in brackets of its own: a command on 1 and F2 reads as the tip
// followed by [1] [F2]. Without keys the translated tip stands alone.
juce::String Tooltip(const EditToolDescriptor& row, juce::ApplicationCommandManager& commands) {
    juce::String text = TRANS(row.tooltip);
    if (auto* mappings = commands.getKeyMappings())
        for (const auto& key : mappings->getKeyPressesAssignedToCommand(row.commandId))
            text << " [" << key.getTextDescription() << "]";
    return text;
}

std::unique_ptr<juce::Drawable> Icon(const EditToolDescriptor& row, bool current) {
    auto icon = FromSvg(row.icon);
    // The current tab is filled with its mode's colour, so the white parts turn black there, like
    // the code text in paintButton.
    if (icon != nullptr && current) icon->replaceColour(juce::Colours::white, juce::Colours::black);
    return icon;
}

// Shrinks each channel's distance to 255 by the factor 1 + c. With c = 0.2, a channel of 100 gives
// 255 - 155 / 1.2 = 125.8, rounded to 126. With c = 0 the colour stays as it is, and for c above 0
// no channel passes 255. Alpha is kept.
juce::Colour Lighten(juce::Colour colour, float c) {
    const auto channel = [c](juce::uint8 v) {
        return static_cast<juce::uint8>(juce::roundToInt(255.0f - (255.0f - v) / (1.0f + c)));
    };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

}  // namespace AdjustToolRows

AdjustToolButton::AdjustToolButton(const juce::String& name, juce::TabbedButtonBar& bar,
                                   const EditToolDescriptor& descriptor, ControlPanelStatus& controlStatus,
                                   juce::ApplicationCommandManager& commandManager)
    : juce::TabBarButton(name, bar), status(controlStatus), commands(commandManager), row(descriptor) {
    tabColour = findColour(row.colourId);
    addAndMakeVisible(showHide);
    showHide.setClickingTogglesState(row.curveTool);
    if (!row.curveTool) {
        // Without a curve there is no panel to toggle, so clicks fall through to the tab, and
        // screen readers are not offered a button that does nothing.
        showHide.setInterceptsMouseClicks(false, false);
        showHide.setAccessible(false);
    }
    showHide.setToggleState(row.curveKind != status.GetEditMode() && status.IsPanelShown(row.curveKind),
                            juce::dontSendNotification);
    Rebuild();
    // Listening starts after the first Rebuild, so no callback meets a tab without its images.
    showHide.addListener(this);
    status.addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    addListener(this);
}

// The status is only referred to and may live on; a tab left in its list would be called after its
// end.
AdjustToolButton::~AdjustToolButton() {
    removeListener(this);
    status.removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    showHide.removeListener(this);
}

bool AdjustToolButton::IsCurrent() const {
    return row.curveKind == status.GetEditMode();
}

// Works out afresh all that depends on the look, the language, the key mappings or the current
// mode, so a theme change and a status change both need just this call.
void AdjustToolButton::Rebuild() {
    tabColour = findColour(row.colourId);
    icon = AdjustToolRows::Icon(row, IsCurrent());
    showHide.UpdateImages(row.curveTool, IsCurrent(), tabColour);
    setTooltip(AdjustToolRows::Tooltip(row, commands));
    setTitle(TRANS(row.name));
    // The name goes in after the sentence is translated, so each language can place it where its
    // grammar wants it.
    if (row.curveTool) showHide.setTitle(TRANS("Show/Hide {name} Panel").replace("{name}", TRANS(row.name)));
    repaint();
}

int AdjustToolButton::getBestTabLength(int) {
    return AdjustToolBar::kTabLength;
}

void AdjustToolButton::resized() {
    // A square at the right end below a two-pixel gap: a tab of 100 by 30 gives a side of 28 at x
    // = 72. The inner jmax keeps the side from going negative on a very low tab.
    const int side = juce::jmin(getWidth(), juce::jmax(0, getHeight() - 2));
    showHide.setBounds(getWidth() - side, 2, side, side);
}

void AdjustToolButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    const float c = highlighted || down ? kTabHoverLightening : 0.0f;
    const int w = getWidth(), h = getHeight();
    const bool current = IsCurrent();
    const bool disabled = !isEnabled() || (getParentComponent() != nullptr && !getParentComponent()->isEnabled());
    // The layer fades the finished tab as a whole, where fading each fill would let the lower one
    // show through. It has to be closed at the end, so no return may come in between.
    if (disabled) g.beginTransparencyLayer(kTabDisabledOpacity);
    g.setColour(AdjustToolRows::Lighten(tabColour, c));
    g.fillRect(0, 0, w, h);
    // The whole tab was just filled with the mode's colour; this covers all but the top strip on
    // tabs that are not current.
    if (!current) {
        g.setColour(AdjustToolRows::Lighten(findColour(LookAndFeel_NW::ButtonBackground), c));
        g.fillRect(0, kTopBand, w, h - kTopBand);
    }
    // The code needs room between the icon and the button, each about as wide as the tab is high.
    // At height 30 the tab must be wider than 64; at 100 the text gets 38 pixels from x = 32.
    if (w > 2 * h + 4) {
        g.setColour(current ? juce::Colours::black : juce::Colours::white);
        g.setFont(juce::Font("Arial", kCodeFontHeight, juce::Font::plain));
        g.drawFittedText(row.code, h + 2, kTopBand, w - 2 * h - 2, h - kTopBand, juce::Justification::centredLeft, 1);
    }
    if (icon != nullptr)
        icon->drawWithin(g, juce::Rectangle<float>(4.0f, 4.0f, float(h - 6), float(h - 6)),
                         juce::RectanglePlacement::centred, 1.0f);
    if (disabled) g.endTransparencyLayer();
}

void AdjustToolButton::lookAndFeelChanged() {
    juce::TabBarButton::lookAndFeelChanged();
    Rebuild();
}

std::unique_ptr<juce::AccessibilityHandler> AdjustToolButton::createAccessibilityHandler() {
    return std::make_unique<AdjustToolAccessibilityHandler>(*this, [this] { return getToggleState(); });
}

void AdjustToolButton::buttonClicked(juce::Button* button) {
    if (button == this) {
        // Invoked asynchronously, so the click is dealt with before the mode changes and the
        // status calls back.
        commands.invokeDirectly(row.commandId, true);
        return;
    }
    if (button == &showHide) AdjustToolRows::ShowHideClicked(status, showHide, row.curveKind, *this);
}

void AdjustToolButton::DisplayPanelChanged(ControlPanelStatus&) {
    // The current mode counts as shown even when its panel's flag is not set.
    const bool on = IsCurrent() || status.IsPanelShown(row.curveKind);
    if (showHide.getToggleState() != on) showHide.setToggleState(on, juce::dontSendNotification);
    Rebuild();
}

AdjustToolBar::AdjustToolBar(ControlPanelStatus& controlStatus, juce::ApplicationCommandManager& commandManager)
    : juce::TabbedButtonBar(juce::TabbedButtonBar::TabsAtTop),
      status(controlStatus),
      commands(commandManager),
      rows(EditToolDescriptors) {
    // Tabs may shrink from 100 to 50 pixels before the bar begins to hide some.
    setMinimumTabScaleFactor(0.5);
    resized();
    status.addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    setColour(juce::TabbedButtonBar::tabOutlineColourId, juce::Colours::transparentBlack);
    // An index of -1 appends, so tab i stands for rows[i], which IndexOfMode relies on. Each call
    // comes back through createTabButton, so rows has to be filled before this loop.
    for (const auto& row : rows) addTab(row.code, findColour(row.colourId), -1);
    setCurrentTabIndex(IndexOfMode(status.GetEditMode()), false);
    setTitle(TRANS("Adjust Screen"));
}

AdjustToolBar::~AdjustToolBar() {
    status.removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    // Otherwise the base class would delete the tabs only after this class's members are gone.
    clearTabs();
}

int AdjustToolBar::IndexOfMode(int mode) const {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].curveKind == mode) return static_cast<int>(i);
    // A mode without a tab gives -1, which leaves no tab selected.
    return -1;
}

// The bar owns the returned button; an index outside the rows gives null.
juce::TabBarButton* AdjustToolBar::createTabButton(const juce::String& name, int index) {
    if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
    return new AdjustToolButton(name, *this, rows[static_cast<size_t>(index)], status, commands);
}

void AdjustToolBar::resized() {
    juce::TabbedButtonBar::resized();
    const int count = getNumTabs();
    if (count == 0) return;
    // Cuts a last tab that overruns the bar, so that its button at the right end stays in view: at
    // x = 450 in a bar 500 wide it gets 50 pixels. One that starts beyond the edge gets width 0.
    if (auto* last = getTabButton(count - 1); last != nullptr && last->isVisible() && last->getRight() > getWidth())
        last->setSize(juce::jmax(0, getWidth() - last->getX()), last->getHeight());
}

void AdjustToolBar::lookAndFeelChanged() {
    juce::TabbedButtonBar::lookAndFeelChanged();
    setTitle(TRANS("Adjust Screen"));
}

void AdjustToolBar::DisplayPanelChanged(ControlPanelStatus&) {
    const int index = IndexOfMode(status.GetEditMode());
    // A change of panels alone ends here, since the tabs follow it themselves; only a new mode
    // moves the selection and reaches the controller.
    if (index == getCurrentTabIndex()) return;
    setCurrentTabIndex(index, true);
    if (auto* controller = AbstractPanelController::FindFor(this)) controller->PanelStatusChanged();
}

// Bit i stands for rows[i], so reordering the descriptors changes what a stored mask means. The
// Note row's bit tells whether Note is the current mode. With Note in row 0 and current, and the
// panel of row 2 shown, the mask is 1 + 4 = 5.
void AdjustToolBar::StoreStatus(juce::ValueTree& editorStatus) const {
    int mask = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int mode = rows[i].curveKind;
        const bool set = mode == ControlPanelStatus::Note ? status.GetEditMode() == ControlPanelStatus::Note
                                                          : status.IsShownFlagSet(mode);
        if (set) mask |= 1 << i;
    }
    EditorStatusTrees::WriteAdjustToolBar(editorStatus, status.GetEditMode(), mask);
}

void AdjustToolBar::RestoreStatus(const juce::ValueTree& editorStatus) {
    const auto values = EditorStatusTrees::ReadAdjustToolBar(editorStatus);
    // The mode is set before the panels, and a value absent from the tree leaves that part of the
    // status alone.
    if (values.editMode) status.SetEditMode(*values.editMode);
    if (!values.shownMask) return;
    bool any = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows without a curve are passed over, so a stored Note bit shows no panel. A clear bit
        // hides nothing: panels already shown stay shown.
        if (!rows[i].curveTool || (*values.shownMask & (1 << i)) == 0) continue;
        status.ShowPanel(rows[i].curveKind, false);
        any = true;
    }
    // The panels were shown with false as the second argument, and the listeners hear of them
    // together, once, after the loop.
    if (any) status.NotifyDisplayPanelListeners();
}

}  // namespace cantelo
