/*
 * Lets the user drag, erase and select boundaries of phonemes and their states along the time
 * axis. Five values belong to a phoneme, the fifth being its end. EnsureValues fetches values on
 * demand and they stay until InvalidateValues. Hovering picks a boundary, the press copies the
 * values into a ChangeBuffer, dragging edits that copy and the release commits it by destroying
 * the buffer. The eraser instead collects indices in marks and writes analysed values back on
 * release. GetAction decides from the tool and the Ctrl key which of these a gesture does.
 */
#include "app/curves/DurationPanel.h"

#include <algorithm>
#include <cmath>

#include "app/common/Config.h"
#include "app/curves/DurationChangeBuffer.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IDurationParameter.h"

namespace cantelo {

namespace {
// Least distance in seconds kept to each neighbour when a boundary is dragged alone.
constexpr double kSingleGap = 0.005;
// Five times kSingleGap, which leaves every one of a phoneme's five states its minimum.
constexpr double kPhonemeGap = 0.025;
// A hair above kSingleGap, so that a state of just that length still counts as short after
// rounding.
constexpr double kShortState = 0.0050000001;
constexpr int kHoverTicks = 40;
constexpr float kHoverPixels = 15.0f;
}  // namespace

DurationPanel::DurationPanel(IDurationParameter& parameter, const Score& songScore, bool isEditable,
                             double playPosition, ControlPanelStatus& control, MainPanelStatus& main)
    : BasePanel(songScore, isEditable, playPosition, control, main), durationParameter(parameter) {
    SetName("Timing");
    valueLabel.setSize(100, 15);
    valueLabel.setFont(juce::Font(13.0f));
    valueLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(valueLabel);
    ReadLook();
}

DurationPanel::~DurationPanel() {
    // Destroying the buffer commits a drag that was applied but not yet released.
    buffer.reset();
}

void DurationPanel::ReadLook() {
    // The settings and colours are cached until the next call, which lookAndFeelChanged makes.
    displayMode = Config::GetInstance().GetDisplayModeOfNumericalValues();
    showStateLines = Config::GetInstance().GetDisplayStateLine();
    phonemeColour = findColour(28);
    stateColour = findColour(29);
    movedPhonemeColour = findColour(30);
    movedStateColour = findColour(31);
    labelBackground = findColour(32);
    labelText = findColour(0x1000203);
    valueLabel.setColour(juce::Label::textColourId, movedPhonemeColour);
}

void DurationPanel::lookAndFeelChanged() {
    BasePanel::lookAndFeelChanged();
    ReadLook();
    repaint();
}

void DurationPanel::enablementChanged() {
    if (isEnabled()) {
        ownStart = mainStatus.rememberedStart;
        ownEnd = mainStatus.rememberedEnd;
    }
}

void DurationPanel::InvalidateValues() {
    analysed.clear();
    current.clear();
    // The ticks have to go with the values: EnsureValues compares sizes alone, so old ticks would
    // survive a reload of equal length.
    analysedTicks.clear();
    currentTicks.clear();
}

void DurationPanel::EnsureValues() {
    if (analysed.empty()) durationParameter.GetDurationParameters(analysed, true);
    if (current.empty()) durationParameter.GetDurationParameters(current, false);
    // A tick of -1 is not computed yet; TickOf converts it on first use.
    if (analysedTicks.size() != analysed.size()) analysedTicks.assign(analysed.size(), -1);
    if (currentTicks.size() != current.size()) currentTicks.assign(current.size(), -1);
}

// Needs EnsureValues to have run and an index within the values, as neither is checked here.
int DurationPanel::TickOf(bool ofAnalysed, int index) const {
    auto& ticks = ofAnalysed ? analysedTicks : currentTicks;
    const auto& values = ofAnalysed ? analysed : current;
    auto& tick = ticks[static_cast<size_t>(index)];
    if (tick == -1) tick = static_cast<int>(SecondsToTick(values[static_cast<size_t>(index)]));
    return tick;
}

// Shows what a release would leave: a boundary marked by the eraser at its analysed place,
// otherwise the dragged copy, otherwise the current value.
int DurationPanel::GetDisplayedTick(int index) const {
    if (marks.count(index) != 0) return TickOf(true, index);
    if (buffer && index < static_cast<int>(buffer->GetValues().size()))
        return static_cast<int>(SecondsToTick(buffer->GetValues()[static_cast<size_t>(index)]));
    return TickOf(false, index);
}

bool DurationPanel::IsSilentLabel(const std::string& label) {
    return label == "sil" || label == "pau" || label == "br";
}

void DurationPanel::CancelEdit() {
    // Discard has to precede the reset, because destroying the buffer would commit the drag.
    if (buffer) buffer->Discard();
    buffer.reset();
    ownStart = ownEnd = -1;
    valueLabel.setVisible(false);
    previousSweepTick.reset();
    marks.clear();
}

// --- texts -------------------------------------------------------------------

juce::String DurationPanel::FormatTiming(double a, double b) const {
    // Here a is the analysed time and b the edited one. For 1.20 and 1.25, mode 1 gives "1.25sec",
    // mode 2 "(+0.05)1.25sec" and mode 3 "+0.05sec". A negative difference brings its own sign,
    // and other modes yield an empty text.
    const juce::String difference = (a < b ? "+" : "") + juce::String(b - a, 2);
    switch (displayMode) {
        case 1: return juce::String(b, 2) + "sec";
        case 2: return a != b ? "(" + difference + ")" + juce::String(b, 2) + "sec" : juce::String(b, 2) + "sec";
        case 3: return difference + "sec";
        default: return {};
    }
}

juce::String DurationPanel::GetPhonemeTextAtPosition() const {
    std::vector<std::string> labels;
    durationParameter.GetDurationLabels(labels);
    std::vector<double> values;
    durationParameter.GetDurationParameters(values, false);
    // Phoneme k runs from the end of the one before it, value 5k - 1, to value 5k + 4: for k = 2
    // from value 9 to value 14. The last label is left out of the search.
    for (int k = 0; k + 1 < static_cast<int>(labels.size()); ++k) {
        const int last = 5 * k + 4;
        if (last >= static_cast<int>(values.size())) break;
        const double start = k == 0 ? 0.0 : values[static_cast<size_t>(5 * k - 1)];
        const double end = values[static_cast<size_t>(last)];
        if (playPosition < start || playPosition >= end) continue;
        if (IsSilentLabel(labels[static_cast<size_t>(k)])) return {};
        return juce::String(labels[static_cast<size_t>(k)]) + " " + FormatSecondsRange(start, end);
    }
    return {};
}

juce::String DurationPanel::GetAccessibleValueText() const {
    juce::StringArray parts;
    parts.add(GetPhonemeTextAtPosition());
    parts.add(GetSelectedRangeText());
    parts.removeEmptyStrings();
    return parts.joinIntoString(", ");
}

// --- actions -----------------------------------------------------------------

bool DurationPanel::IsCtrlForGesture() const {
    // During a press the key state from its start counts, so letting go of Ctrl in mid-drag does
    // not switch the action.
    return buttonHeldHere ? ctrlAtMouseDown : ctrlHeld;
}

// Bulk selection also comes out as Select; mouseDown and mouseDrag tell it apart by the tool.
DurationPanel::Action DurationPanel::GetAction() const {
    const bool ctrl = IsCtrlForGesture();
    switch (controlStatus.editTool) {
        case ControlPanelStatus::Selection:
        case ControlPanelStatus::BulkSelection:
        case ControlPanelStatus::SplitAndJoin: return ctrl ? Action::MoveBoundary : Action::Select;
        case ControlPanelStatus::Draw:
        case ControlPanelStatus::Line: return ctrl ? Action::Erase : Action::MoveBoundary;
        case ControlPanelStatus::Eraser: return ctrl ? Action::Select : Action::Erase;
        default: return Action::None;
    }
}

juce::MouseCursor DurationPanel::getMouseCursor() {
    switch (GetAction()) {
        case Action::Erase: return GetCursor(CustomMouseCursor::Eraser);
        case Action::Select: return juce::MouseCursor::NormalCursor;
        case Action::MoveBoundary:
            return grab ? juce::MouseCursor(juce::MouseCursor::LeftRightResizeCursor)
                        : GetCursor(CustomMouseCursor::Pencil);
        default: return Component::getMouseCursor();
    }
}

void DurationPanel::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
    ctrlHeld = modifiers.isCtrlDown();
}

void DurationPanel::mouseEnter(const juce::MouseEvent& e) {
    ctrlHeld = e.mods.isCtrlDown();
}

// --- hover and drag ----------------------------------------------------------

void DurationPanel::mouseMove(const juce::MouseEvent& e) {
    UpdateHover(e);
}

void DurationPanel::UpdateHover(const juce::MouseEvent& e) {
    setTooltip({});
    EnsureValues();
    if (!ValuesUsable()) {
        hover = grab = false;
        return;
    }
    const double t = XToTick(e.position.x);
    const bool phonemesOnly = InLabelStrip(e.position.y) || !showStateLines;
    const int count = static_cast<int>(current.size());
    int best = -1;
    double bestDistance = 0.0;
    // Phoneme ends sit at 4, 9, 14 and so on; the final boundary is not offered. As the times
    // ascend, the search can stop once the distance no longer shrinks.
    for (int i = phonemesOnly ? 4 : 0; i < count - 1; i += phonemesOnly ? 5 : 1) {
        const double distance = std::abs(TickOf(false, i) - t);
        if (best != -1 && distance >= bestDistance) break;
        best = i;
        bestDistance = distance;
    }
    // Being near enough in either ticks or pixels will do, so a boundary stays easy to catch when
    // zoomed in or out.
    if (best == -1 ||
        (bestDistance > kHoverTicks && std::abs(TickToX(TickOf(false, best)) - e.position.x) > kHoverPixels)) {
        hover = grab = false;
        return;
    }
    hoverIndex = best;
    hover = true;
    const bool moving = GetAction() == Action::MoveBoundary;
    grab = moving;
    // Remembered for the press: in the label strip, or with state lines hidden, a drag moves the
    // phoneme's end together with its states.
    phonemeMode = moving && phonemesOnly;
    if (moving) setTooltip(FormatTiming(analysed[static_cast<size_t>(best)], current[static_cast<size_t>(best)]));
}

void DurationPanel::mouseDown(const juce::MouseEvent& e) {
    // A second pointer turns the press into a cancel, which drops the edit without committing it.
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 1) {
        CancelEdit();
        return;
    }
    marks.clear();
    sendChangeMessage();
    ctrlAtMouseDown = e.mods.isCtrlDown();
    ctrlHeld = ctrlAtMouseDown;
    buttonHeldHere = true;
    if (e.mods.isRightButtonDown()) return;
    const Action action = GetAction();
    if (action == Action::MoveBoundary) {
        StartBoundaryDrag(e);
    } else if (action == Action::Erase && editable) {
        // The sweep starts at the press, so a click without movement can erase too when mouseUp
        // runs the last sweep.
        previousSweepTick = XToTick(e.position.x);
    }
    const int tool = controlStatus.editTool;
    const bool ctrl = IsCtrlForGesture();
    const bool selectsOwnRange =
        ((tool == ControlPanelStatus::Selection || tool == ControlPanelStatus::SplitAndJoin) && !ctrl) ||
        (tool == ControlPanelStatus::Eraser && ctrl);
    if (selectsOwnRange) {
        PointToTickAndValue(e.position, ShouldSnap(e), anchorTick, anchorValue);
        anchorSet = true;
        ownStart = ownEnd = static_cast<int>(anchorTick);
    } else if (tool == ControlPanelStatus::BulkSelection && !ctrl) {
        BeginSelection(e);
        PointToTickAndValue(e.position, ShouldSnap(e), anchorTick, anchorValue);
        anchorSet = true;
        ownStart = ownEnd = -1;
    } else {
        ownStart = ownEnd = -1;
    }
    repaint();
}

// Index and mode come from the last hover; the press does not search again. The buffer gets its
// own copy of the current values, which later reloads leave alone.
void DurationPanel::StartBoundaryDrag(const juce::MouseEvent& e) {
    buffer.reset();
    if (!editable || !isEnabled() || !e.mods.isLeftButtonDown() || !hover) return;
    EnsureValues();
    buffer = std::make_unique<ChangeBuffer>(durationParameter, phonemeMode, hoverIndex,
                                            e.mouseDownTime.toMilliseconds(), current);
}

void DurationPanel::mouseDrag(const juce::MouseEvent& e) {
    if (!editable || !isEnabled() || !e.mouseWasDraggedSinceMouseDown() ||
        juce::Desktop::getInstance().getNumDraggingMouseSources() > 1)
        return;
    const Action action = GetAction();
    if (action == Action::Erase) {
        SweepEraser(e);
    } else if (action == Action::MoveBoundary) {
        DragBoundary(e);
    } else if (controlStatus.editTool == ControlPanelStatus::BulkSelection && !IsCtrlForGesture()) {
        DragSelection(e);
    } else if (action == Action::Select) {
        DragOwnRange(e);
    }
    repaint();
}

void DurationPanel::DragBoundary(const juce::MouseEvent& e) {
    if (!buffer) return;
    const auto& v = buffer->GetValues();
    const auto i = static_cast<int>(buffer->GetGrabbedIndex());
    const int count = static_cast<int>(v.size());
    // The buffer must stem from this very press. Resetting it ends the drag but still commits what
    // was applied before.
    if (i < 0 || i >= count || buffer->GetDownTime() != e.mouseDownTime.toMilliseconds()) {
        buffer.reset();
        return;
    }
    // Index -1 stands for the start of the song at 0 seconds.
    auto at = [&v](int k) { return k >= 0 ? v[static_cast<size_t>(k)] : 0.0; };
    const double o = TickToSeconds(XToTick(e.position.x));
    auto& ed = buffer->edited;
    if (!buffer->IsPhonemeMode()) {
        // The values changed between hover and press so that the boundary has no
        // right neighbour any more: the drag writes nothing.
        if (i + 1 >= count) return;
        const double previous = at(i - 1), next = at(i + 1);
        // Between neighbours at 1.00 and 1.10 the boundary can move from 1.005 to 1.095, so a
        // pointer at 1.20 gives 1.095.
        const double clamped = std::min(std::max(o, previous + kSingleGap), next - kSingleGap);
        // When the neighbours are too close the clamp lands outside them: with 1.000 and 1.004 it
        // gives 0.999, and nothing is written.
        if (!(previous < clamped && clamped < next)) return;
        ed[0] = std::max(0.0, clamped);
        buffer->Apply();
        EnsureValues();
        valueLabel.setText(
            FormatTiming(analysed.size() > static_cast<size_t>(i) ? analysed[static_cast<size_t>(i)] : 0.0, clamped),
            juce::dontSendNotification);
        valueLabel.setTopLeftPosition(e.getPosition().translated(0, 20));
        valueLabel.setVisible(true);
        return;
    }
    // A phoneme drag needs the whole next phoneme, and the whole previous one's end unless this is
    // the first phoneme.
    if (i + 5 >= count || (i != 4 && i - 5 < 0) || !buffer->IsValid()) return;
    // The outer ends h and n stay fixed; what moves is the shared end between them and the four
    // inner boundaries on either side.
    const double h = i == 4 ? 0.0 : at(i - 5), n = at(i + 5);
    const double w = std::min(std::max(o, h + kPhonemeGap), n - kPhonemeGap);
    ed[4] = std::max(0.0, w);
    const double a = at(i);
    bool leftShort = false, rightShort = false;
    // Looks at the four states next to the boundary on each side; a single short one changes how
    // that whole side is scaled.
    for (int s = 0; s < 4; ++s) {
        leftShort = leftShort || at(i - s) - at(i - s - 1) <= kShortState;
        rightShort = rightShort || at(i + s + 1) - at(i + s) <= kShortState;
    }
    // Without short states the side is scaled evenly. Otherwise every state first gets 0.005 and
    // the remainder is shared out in proportion: with h = 1.0, a = 1.1 and w = 1.225, g is 0.2 /
    // 0.1 = 2 and a state of 0.005 becomes 0.015.
    const double g = leftShort ? (w - h - kPhonemeGap) / (a - h) : (w - h) / (a - h);
    const double f = leftShort ? kSingleGap : 0.0;
    // Works backwards from the moved end, since each boundary is its right neighbour less the new
    // state length. The first state takes what is left down to h.
    for (int s = 3; s >= 0; --s) ed[s] = std::max(0.0, ed[s + 1] - (g * (at(i - 3 + s) - at(i - 4 + s)) + f));
    const double j = rightShort ? (n - w - kPhonemeGap) / (n - a) : (n - w) / (n - a);
    const double add = rightShort ? kSingleGap : 0.0;
    // Mirrors the left side going forwards; the last state takes what is left up to n.
    for (int s = 5; s <= 8; ++s) ed[s] = std::max(0.0, (at(i + s - 4) - at(i + s - 5)) * j + add + ed[s - 1]);
    buffer->Apply();
}

// --- eraser ------------------------------------------------------------------

void DurationPanel::SweepEraser(const juce::MouseEvent& e) {
    const double t = XToTick(e.position.x);
    // The first call, or a pointer outside the panel, just sets where the next stretch begins, so
    // nothing is erased across the gap.
    if (!previousSweepTick || !getLocalBounds().contains(e.getPosition())) {
        previousSweepTick = t;
        return;
    }
    EnsureValues();
    if (!ValuesUsable()) return;
    const double low = std::max(0.0, std::min(*previousSweepTick, t));
    const double high = std::max(0.0, std::max(*previousSweepTick, t));
    const double lowSeconds = TickToSeconds(low), highSeconds = TickToSeconds(high);
    const int count = static_cast<int>(current.size());
    const int first = static_cast<int>(std::lower_bound(current.begin(), current.end(), lowSeconds) - current.begin());
    int last = first - 1;
    while (last + 1 < count && current[static_cast<size_t>(last + 1)] <= highSeconds) ++last;
    std::vector<int> candidates;
    // A neighbour on either side also counts within 40 ticks. With boundaries at ticks 100 and
    // 200, a sweep from 130 to 180 crosses neither but takes both.
    if (first - 1 >= 0 && low < TickOf(false, first - 1) + kHoverTicks) candidates.push_back(first - 1);
    for (int i = first; i <= last; ++i) candidates.push_back(i);
    if (last + 1 < count && high > TickOf(false, last + 1) - kHoverTicks) candidates.push_back(last + 1);
    const bool phonemesOnly = InLabelStrip(e.position.y) || !showStateLines;
    auto cur = [this](int k) { return current[static_cast<size_t>(k)]; };
    auto ana = [this](int k) { return analysed[static_cast<size_t>(k)]; };
    for (const int i : candidates) {
        if (phonemesOnly && i % 5 != 4) continue;
        if (cur(i) == ana(i)) continue;
        marks.insert(i);
        // Going back to an earlier time may run into the boundaries before it, so those are marked
        // as well until one leaves 0.025 seconds of room. With an analysed time of 1.01, a
        // predecessor at 1.00 is marked too. This can reach state boundaries even when phoneme
        // ends alone are swept.
        if (cur(i) > ana(i)) {
            for (int j = i; j >= 1 && cur(j - 1) > ana(j) - kPhonemeGap; --j) marks.insert(j - 1);
        } else {
            for (int j = i; j + 1 < count && cur(j + 1) < ana(j) + kPhonemeGap; ++j) marks.insert(j + 1);
        }
    }
    previousSweepTick = t;
}

void DurationPanel::CommitErase(const juce::MouseEvent& e) {
    // Covers the last stretch up to the release. If the panel was not editable, no start was
    // recorded, so this marks nothing.
    SweepEraser(e);
    if (marks.empty() || !ValuesUsable()) return;
    // Sends one unbroken run as a single change: marks 3, 4 and 7 send values 3 to 7, with 5 and 6
    // at their current times.
    const int b = *marks.begin(), a = *marks.rbegin();
    std::vector<double> values(current.begin() + b, current.begin() + a + 1);
    for (const int i : marks) values[static_cast<size_t>(i - b)] = analysed[static_cast<size_t>(i)];
    durationParameter.ChangeDurationParameters(values, b);
}

void DurationPanel::mouseUp(const juce::MouseEvent& e) {
    valueLabel.setVisible(false);
    // Has to be asked while buttonHeldHere is still set, so that the Ctrl state of the press
    // decides.
    if (GetAction() == Action::Erase) {
        CommitErase(e);
    }
    buffer.reset();
    buttonHeldHere = false;
    previousSweepTick.reset();
    // Cleared after CommitErase, which reads them.
    marks.clear();
    // Stored for panels that take the range up again in enablementChanged.
    mainStatus.rememberedStart = ownStart;
    mainStatus.rememberedEnd = ownEnd;
    repaint();
}

}  // namespace cantelo
