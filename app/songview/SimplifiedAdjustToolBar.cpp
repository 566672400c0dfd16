/*
 * Shows the current adjustment tool as a single button that opens a call-out list with one row per
 * tool. Clicking a row invokes its command, while the small button at its right end shows or hides
 * that tool's panel. The bar and the rows each listen to the shared ControlPanelStatus and redraw
 * from it, so the edit mode is read from there rather than set by the click itself. The call-out
 * box owns the open list and may outlive the bar, which therefore keeps only a weak pointer to it.
 */
#include "app/songview/SimplifiedAdjustToolBar.h"

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

constexpr float kListHoverLightening = 0.2f;
constexpr float kListDisabledOpacity = 0.5f;
constexpr float kListFontHeight = 15.0f;
constexpr float kListCornerSize = 5.0f;

bool IsShownDisabled(const juce::Component& component) {
    return !component.isEnabled() ||
           (component.getParentComponent() != nullptr && !component.getParentComponent()->isEnabled());
}

}  // namespace

SimplifiedAdjustToolBar::CurrentToolButton::CurrentToolButton() : juce::Button("CurrentToolButton") {
    setName("CurrentToolButton");
}

// When the icon text does not parse as XML, the picture of the previous tool stays.
void SimplifiedAdjustToolBar::CurrentToolButton::SetDescriptor(const EditToolDescriptor& descriptor) {
    row = descriptor;
    if (auto xml = juce::parseXML(row.icon)) icon = juce::Drawable::createFromSVG(*xml);
    UpdateTitle();
    repaint();
}

void SimplifiedAdjustToolBar::CurrentToolButton::UpdateTitle() {
    setTitle(TRANS(row.name));
}

// TRANS is looked up when the title is set, so the title has to be built again to take up a
// changed translation.
void SimplifiedAdjustToolBar::CurrentToolButton::lookAndFeelChanged() {
    juce::Button::lookAndFeelChanged();
    UpdateTitle();
}

void SimplifiedAdjustToolBar::CurrentToolButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    const float c = highlighted || down ? kListHoverLightening : 0.0f;
    const int w = getWidth(), h = getHeight();
    const bool disabled = IsShownDisabled(*this);
    if (disabled) g.beginTransparencyLayer(kListDisabledOpacity);
    g.setColour(AdjustToolRows::Lighten(findColour(LookAndFeel_NW::ButtonBackground), c));
    g.fillRoundedRectangle(0.0f, 0.0f, float(w), float(h), kListCornerSize);
    g.setColour(AdjustToolRows::Lighten(findColour(row.colourId), c));
    // The jmin and jmax pairs keep the strip at 4 pixels at most and its sizes from going negative
    // on a tiny button.
    g.fillRect(5.0f, 2.5f, float(juce::jmin(juce::jmax(w - 10, 0), 4)), float(juce::jmax(h - 5, 0)));
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font("Arial", kListFontHeight, juce::Font::plain));
    g.drawFittedText(row.code, h + 11, 0, w - h - 6, h, juce::Justification::centredLeft, 1);

    // Places the arrow at the right end. For a button 150 by 30, m is 22, f is 6, p is 134 and the
    // width is 10, so the arrow runs from x 135 to 143 with its tip at 139.
    const int m = juce::jmin(w, 3 * h / 4), f = h / 5;
    const float p = float(w + f - m), width = float(juce::jmax(m - 2 * f, 0));
    juce::Path chevron;
    chevron.startNewSubPath(p + 1.0f, h / 2.0f - 3.0f);
    chevron.lineTo(p + width / 2.0f, h / 2.0f + 3.0f);
    chevron.lineTo(p + width - 1.0f, h / 2.0f - 3.0f);
    g.setColour(findColour(juce::ComboBox::arrowColourId).withAlpha(disabled ? 0.2f : 0.9f));
    g.strokePath(chevron, juce::PathStrokeType(2.0f));
    if (icon != nullptr) {
        const float side = float(juce::jmax(h - 10, 0));
        icon->drawWithin(g, {14.0f, 5.0f, side, side}, juce::RectanglePlacement::centred, 1.0f);
    }
    // The layer begun at the top has to be closed under the same condition, or the graphics
    // context is left unbalanced.
    if (disabled) g.endTransparencyLayer();
}

SimplifiedAdjustToolBar::SimplifiedAdjustToolBar(ControlPanelStatus& controlStatus,
                                                 juce::ApplicationCommandManager& commandManager,
                                                 const std::vector<EditToolDescriptor>& table)
    : status(controlStatus), commands(commandManager), rows(table) {
    addAndMakeVisible(currentTool);
    currentTool.onClick = [this] { OpenList(); };
    status.addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    // The status reports only later changes, so the tool for the present mode is looked up here
    // once.
    for (const auto& row : rows)
        if (row.curveKind == status.GetEditMode()) currentTool.SetDescriptor(row);
}

SimplifiedAdjustToolBar::~SimplifiedAdjustToolBar() {
    // An open list's rows hold the status and the command manager, which may go with
    // this bar, while its box closes only later: the rows go now.
    if (auto* list = openList.getComponent()) {
        // The row destructors take their listeners off the status, so this has to run while the
        // status still exists.
        list->RemoveRows();
        if (auto* box = list->findParentComponentOfClass<juce::CallOutBox>()) box->dismiss();
    }
    status.removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
}

void SimplifiedAdjustToolBar::resized() {
    currentTool.setBounds(getLocalBounds());
}

// An edit mode without a row in the table changes nothing, and the button goes on showing the last
// tool.
void SimplifiedAdjustToolBar::DisplayPanelChanged(ControlPanelStatus&) {
    for (const auto& row : rows)
        if (row.curveKind == status.GetEditMode()) {
            currentTool.SetDescriptor(row);
            currentTool.repaint();
        }
}

void SimplifiedAdjustToolBar::OpenList() {
    auto content = std::make_unique<AdjustToolContent>(status, commands, rows);
    // Taken before the content is moved into the box. It turns null when the box deletes the list,
    // which the destructor relies on.
    openList = content.get();
    juce::Component* parent = getParentComponent();
    // The call-out box expects an area relative to the parent it is given, or screen coordinates
    // when there is none. getBounds leaves out the bar's own transform, so that is applied
    // separately.
    auto area = parent != nullptr ? getBounds() : getScreenBounds();
    if (parent != nullptr && isTransformed()) area = area.transformedBy(getTransform());
    juce::CallOutBox::launchAsynchronously(std::move(content), area, parent);
}

AdjustToolContent::AdjustToolContent(ControlPanelStatus& status, juce::ApplicationCommandManager& commands,
                                     const std::vector<EditToolDescriptor>& table) {
    for (const auto& row : table) {
        rows.push_back(std::make_unique<SimplifiedAdjustToolButton>(status, commands, row));
        addAndMakeVisible(*rows.back());
    }
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    setTitle(TRANS("Adjust Screen"));
    setAccessible(true);
    // Comes after the rows are made, since setSize triggers resized, which lays them out, and the
    // height depends on their number.
    setSize(kWidth, kRowHeight * static_cast<int>(rows.size()));
}

void AdjustToolContent::RemoveRows() {
    rows.clear();
}

void AdjustToolContent::resized() {
    const int n = static_cast<int>(rows.size());
    // After RemoveRows the list may still be open with no rows, and the division below would be by
    // zero.
    if (n == 0) return;
    // Whole pixels only: a height of 100 with 3 rows gives 33 each and leaves one pixel free at
    // the bottom.
    const int a = juce::jmax(0, getHeight() / n);
    for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)]->setBounds(0, i * a, getWidth(), a);
}

SimplifiedAdjustToolButton::SimplifiedAdjustToolButton(ControlPanelStatus& controlStatus,
                                                       juce::ApplicationCommandManager& commandManager,
                                                       const EditToolDescriptor& descriptor)
    : juce::Button(descriptor.name),
      rowColour(findColour(descriptor.colourId)),
      current(descriptor.curveKind == controlStatus.GetEditMode()),
      status(controlStatus),
      commands(commandManager),
      row(descriptor) {
    addAndMakeVisible(showHide);
    // The current tool counts as shown whatever its own flag says; DisplayPanelChanged keeps the
    // same rule.
    showHide.setToggleState(current || status.IsPanelShown(row.curveKind), juce::dontSendNotification);
    showHide.setClickingTogglesState(row.curveTool);
    // For a row that is not a curve tool the small button is only a picture: clicks pass through
    // to the row and screen readers skip it.
    if (!row.curveTool) {
        showHide.setInterceptsMouseClicks(false, false);
        showHide.setAccessible(false);
    }
    UpdatePictures();
    setTitle(TRANS(row.name));
    if (row.curveTool) showHide.setTitle(TRANS("Show/Hide {name} Panel").replace("{name}", TRANS(row.name)));
    // Both this row and its small button report to buttonClicked, which tells them apart by
    // pointer.
    showHide.addListener(this);
    status.addListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    addListener(this);
}

SimplifiedAdjustToolButton::~SimplifiedAdjustToolButton() {
    removeListener(this);
    status.removeListener(static_cast<ControlPanelStatus::DisplayPanelListener*>(this));
    showHide.removeListener(this);
}

// Called again on each status change, because the pictures depend on whether this row is the
// current one.
void SimplifiedAdjustToolButton::UpdatePictures() {
    icon = AdjustToolRows::Icon(row, current);
    showHide.UpdateImages(row.curveTool, current, rowColour);
    setTooltip(AdjustToolRows::Tooltip(row, commands));
}

void SimplifiedAdjustToolButton::resized() {
    // A square at the right end, 2 pixels below the top: a row of 200 by 30 gives a side of 28 at
    // x 172. Heights under 3 give an empty button instead of a negative size.
    const int s = juce::jmin(getWidth(), getHeight() < 3 ? 0 : getHeight() - 2);
    showHide.setBounds(getWidth() - s, 2, s, getHeight() < 3 ? 0 : getHeight() - 2);
}

void SimplifiedAdjustToolButton::paintButton(juce::Graphics& g, bool highlighted, bool down) {
    const float c = highlighted || down ? kListHoverLightening : 0.0f;
    const int w = getWidth(), h = getHeight();
    const bool disabled = IsShownDisabled(*this);
    if (disabled) g.beginTransparencyLayer(kListDisabledOpacity);
    const juce::Rectangle<float> fill(0.5f, 0.5f, float(juce::jmax(w - 1, 0)), float(juce::jmax(h - 1, 0)));
    // The current row is filled with its colour and gets black text; the others show the colour as
    // a strip 4 pixels wide and get white text.
    if (current) {
        g.setColour(AdjustToolRows::Lighten(rowColour, c));
        g.fillRect(fill);
    } else {
        g.setColour(AdjustToolRows::Lighten(findColour(LookAndFeel_NW::ButtonBackground), c));
        g.fillRect(fill);
        g.setColour(AdjustToolRows::Lighten(rowColour, c));
        g.fillRect(fill.withWidth(float(juce::jmin(juce::jmax(w - 1, 0), 4))));
    }
    // Narrow rows show the icon alone; at a height of 30 the text needs a width above 64.
    if (w > 2 * h + 4) {
        const juce::Font code("Arial", kListFontHeight, juce::Font::plain);
        // The code column has the width of a fixed sample text, so the names line up whatever code
        // a row has.
        const int l = static_cast<int>(std::ceil(code.getStringWidthFloat("NOTE: ")));
        g.setColour(current ? juce::Colours::black : juce::Colours::white);
        g.setFont(code);
        g.drawFittedText(row.code + ": ", h + 6, 0, l, h, juce::Justification::centredLeft, 1);
        g.setFont(juce::Font(kListFontHeight));
        g.drawFittedText(TRANS(row.name), h + 6 + l, 0, w - h - l - 6, h, juce::Justification::centredLeft, 1);
    }
    if (icon != nullptr) {
        const float side = float(juce::jmax(h - 10, 0));
        icon->drawWithin(g, {11.0f, 5.0f, side, side}, juce::RectanglePlacement::centred, 1.0f);
    }
    if (disabled) g.endTransparencyLayer();
}

std::unique_ptr<juce::AccessibilityHandler> SimplifiedAdjustToolButton::createAccessibilityHandler() {
    // The handler gets a callback rather than a copy of the flag, so it reads the state as it is
    // when asked.
    return std::make_unique<AdjustToolAccessibilityHandler>(*this, [this] { return current; });
}

void SimplifiedAdjustToolButton::buttonClicked(juce::Button* button) {
    if (button == this) {
        // Invoked asynchronously, so the click is finished before the command runs and possibly
        // changes or closes the list.
        commands.invokeDirectly(row.commandId, true);
        return;
    }
    if (button == &showHide) AdjustToolRows::ShowHideClicked(status, showHide, row.curveKind, *this);
}

void SimplifiedAdjustToolButton::DisplayPanelChanged(ControlPanelStatus&) {
    const bool now = row.curveKind == status.GetEditMode();
    const bool changed = now != current;
    current = now;
    UpdatePictures();
    // Screen readers hear of it only when this row gains or loses the current mode, not on each
    // panel change.
    if (changed)
        if (auto* handler = getAccessibilityHandler())
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
    const bool on = current || status.IsPanelShown(row.curveKind);
    // Set without a notification, because one would reach buttonClicked as if the user had clicked
    // and change the status again.
    if (showHide.getToggleState() != on) showHide.setToggleState(on, juce::dontSendNotification);
    repaint();
}

}  // namespace cantelo
