/*
 * Turns mouse gestures on the panel into edits of one frame parameter and formats its values for
 * labels and tooltips. mouseDown chooses an action from the tool and the Ctrl key and, for an
 * edit, opens a change buffer; mouseDrag writes strokes or shifted stretches into it; mouseUp
 * destroys it, which commits the edit. CancelEdit has to discard the buffer before destroying it.
 * Analysed values are kept in cache, one entry per frame, while user values are read from the song
 * track when needed.
 */
#include "app/curves/AcousticFeaturePanel.h"

#include <algorithm>
#include <cmath>

#include "app/common/Config.h"
#include "app/curves/AcousticFeatureChangeBuffer.h"
#include "app/curves/CurveValues.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

using namespace curvevalue;

namespace {
juce::String PanelNameOfKind(int64_t kind) {
    switch (kind) {
        case 7: return "Volume";
        case 8: return "Pitch";
        case 6: return "Age";
        case 12: return "Husky";
        default: return {};
    }
}

// Number of frames requested per call when a vertical shift has to fill gaps in the cache.
constexpr int kShiftFetchBlock = 100;
// In pixels, measured only vertically between the pointer and the curve.
constexpr float kHitDistance = 20.0f;
}  // namespace

AcousticFeaturePanel::AcousticFeaturePanel(IFrameParameter& parameter, const Score& songScore, bool isEditable,
                                           double playPosition, ControlPanelStatus& control, MainPanelStatus& main,
                                           const FrameParameterDescriptor& panelDescriptor,
                                           std::function<double()> offset)
    : BasePanel(songScore, isEditable, playPosition, control, main),
      frameParameter(parameter),
      descriptor(panelDescriptor),
      offsetSource(std::move(offset)) {
    valueLabel.setSize(100, 15);
    valueLabel.setFont(juce::Font(13.0f));
    valueLabel.setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    // The label is shown close to the pointer during a drag, so it must not take mouse events away
    // from the panel.
    valueLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(valueLabel);
    SetName(PanelNameOfKind(descriptor.kind));
    ReadLook();
    ResetCache();
}

// Resetting the buffer runs its destructor, so an edit still in progress is committed here and not
// dropped. The song track must therefore still exist.
AcousticFeaturePanel::~AcousticFeaturePanel() {
    stopTimer();
    buffer.reset();
}

void AcousticFeaturePanel::ResetCache() {
    stopTimer();
    // Clamping keeps a negative frame count from turning into a huge size_t. Every entry starts as
    // NotLoadedValue, which the readers of the cache test before using a frame.
    cache.assign(static_cast<size_t>(std::max(0, frameParameter.GetFrameCount())), NotLoadedValue);
    // Calling an empty std::function would throw, so a panel without a source uses an offset of 0.
    displayOffset = offsetSource ? offsetSource() : 0.0;
}

void AcousticFeaturePanel::ReadLook() {
    curveColour = findColour(descriptor.colourIndex);
    displayMode = Config::GetInstance().GetDisplayModeOfNumericalValues();
    valueLabel.setColour(juce::Label::textColourId, curveColour.contrasting(0.0f).interpolatedWith(curveColour, 0.3f));
}

// The colours are stored in members and in the label, so a new look reaches them only by reading
// them again.
void AcousticFeaturePanel::lookAndFeelChanged() {
    BasePanel::lookAndFeelChanged();
    ReadLook();
    repaint();
}

void AcousticFeaturePanel::CancelEdit() {
    ownStart = ownEnd = -1;
    valueLabel.setVisible(false);
    // Discard has to come before reset, since otherwise the buffer's destructor would send the
    // cancelled span to the song track.
    if (buffer) buffer->Discard();
    buffer.reset();
}

// --- numbers -----------------------------------------------------------------

juce::String AcousticFeaturePanel::FormatValue(double a, double b) const {
    // Here a is the analysed value and b the user's. With display values 3 and 4.5, mode 2 gives
    // "(+1.50)4.50" and mode 3 gives "+1.50", each followed by the unit; the other non-zero modes
    // show only 4.50. If just one of the two is valid there is no difference to form, so that
    // value is shown alone, except that mode 3 reports a missing edit as +0.00.
    if (displayMode == 0) return {};
    const bool aValid = IsValid(a), bValid = IsValid(b);
    auto shown = [this](double v) { return descriptor.toDisplay(v, displayOffset); };
    if (!aValid && !bValid) return {};
    if (!aValid) return juce::String(shown(b), 2) + descriptor.unit;
    if (!bValid) return displayMode == 3 ? "+0.00" + descriptor.unit : juce::String(shown(a), 2) + descriptor.unit;
    const double d = shown(b) - shown(a);
    // Only the plus sign is added by hand, because a negative number brings its own minus.
    const juce::String difference = (a < b ? "+" : "") + juce::String(d, 2);
    switch (displayMode) {
        case 2: return "(" + difference + ")" + juce::String(shown(b), 2) + descriptor.unit;
        case 3: return difference + descriptor.unit;
        default: return juce::String(shown(b), 2) + descriptor.unit;
    }
}

juce::String AcousticFeaturePanel::GetLoadingText(int mode) {
    return mode != 0 ? "Loading..." : juce::String();
}

bool AcousticFeaturePanel::IsLoading() const {
    // A frame that is not loaded counts as loading only while the timer runs; with the timer
    // stopped nothing is on its way.
    if (displayMode == 0 || !isTimerRunning()) return false;
    const int frame = FrameAtTick(SecondsToTick(playPosition));
    return frame >= 0 && frame < static_cast<int>(cache.size()) && cache[static_cast<size_t>(frame)] == NotLoadedValue;
}

juce::String AcousticFeaturePanel::GetValueTextAtPosition() const {
    const int frame = FrameAtTick(SecondsToTick(playPosition));
    if (frame < 0 || frame >= static_cast<int>(cache.size())) return {};
    const double analysed = cache[static_cast<size_t>(frame)];
    if (analysed == NotLoadedValue) return isTimerRunning() ? GetLoadingText(displayMode) : juce::String();
    return FormatValue(analysed, frameParameter.GetFrameParameterAt(static_cast<int>(descriptor.kind), false, frame));
}

juce::String AcousticFeaturePanel::GetAccessibleValueText() const {
    juce::StringArray parts;
    parts.add(GetValueTextAtPosition());
    parts.add(GetSelectedRangeText());
    parts.removeEmptyStrings();
    return parts.joinIntoString(", ");
}

// --- geometry ----------------------------------------------------------------

double AcousticFeaturePanel::GetPixelsPerUnit() const {
    // The view limits are fractions of the descriptor's range, growing downwards, with -0.5 at the
    // maximum and 0.5 at the minimum. For a range of 0 to 100, a height of 200 and a view from
    // -0.25 to 0.25, the scale is 200 / (0.5 * 100) = 4 pixels per unit.
    const double span = descriptor.maximum - descriptor.minimum;
    if (descriptor.fixedRange) return getHeight() / span;
    const double viewSpan = mainStatus.visibleBottom - mainStatus.visibleTop;
    return viewSpan > 0.0 ? getHeight() / (viewSpan * span) : 0.0;
}

double AcousticFeaturePanel::YToValue(double y) const {
    // The base is the value at the bottom edge. In a view from -0.25 to 0.25 over 0 to 100 it is
    // 100 * (0.5 - 0.25) = 25, so at 4 pixels per unit and a height of 200, y = 100 gives 100 / 4
    // + 25 = 50. A scale of 0 yields the base and avoids the division.
    const double base = descriptor.fixedRange ? descriptor.minimum
                                              : descriptor.minimum + (descriptor.maximum - descriptor.minimum) *
                                                                         (0.5 - mainStatus.visibleBottom);
    const double ppu = GetPixelsPerUnit();
    return ppu > 0.0 ? (getHeight() - y) / ppu + base : base;
}

ValueScale AcousticFeaturePanel::GetValueScale() const {
    // The same base as in YToValue. The two must change together, or the value under the pointer
    // no longer matches the curve's position.
    const double base = descriptor.fixedRange ? descriptor.minimum
                                              : descriptor.minimum + (descriptor.maximum - descriptor.minimum) *
                                                                         (0.5 - mainStatus.visibleBottom);
    return {static_cast<double>(getHeight()), GetPixelsPerUnit(), base};
}

double AcousticFeaturePanel::ValueToY(double value) const {
    return GetValueScale()(value);
}

void AcousticFeaturePanel::PointToTickAndValue(juce::Point<float> point, bool snap, double& tick, double& value) const {
    BasePanel::PointToTickAndValue(point, snap, tick, value);
    // Only the tick of the base class is kept. Clamping y makes a pointer dragged beyond the panel
    // give the value at its edge.
    value = YToValue(juce::jlimit(0.0, static_cast<double>(getHeight()), static_cast<double>(point.y)));
}

int AcousticFeaturePanel::FrameAtTick(double tick) const {
    // Rounds down even below zero: tick 25 lies in frame 2 and tick -5 in frame -1, where a plain
    // cast would give frame 0.
    return static_cast<int>(std::floor(tick / 10.0));
}

// --- actions -----------------------------------------------------------------

bool AcousticFeaturePanel::IsCtrlForGesture() const {
    // While the button is held, Ctrl counts as it was at the press, so letting go of the key
    // halfway does not turn a drawing stroke into an erasing one. Otherwise the current key state
    // applies, as the cursor needs.
    return buttonHeldHere ? ctrlAtMouseDown : ctrlHeld;
}

AcousticFeaturePanel::Action AcousticFeaturePanel::GetAction() const {
    const bool ctrl = IsCtrlForGesture();
    switch (controlStatus.editTool) {
        case ControlPanelStatus::Selection:
        case ControlPanelStatus::BulkSelection:
        case ControlPanelStatus::SplitAndJoin: return ctrl ? Action::Draw : Action::Select;
        case ControlPanelStatus::Draw: return ctrl ? Action::Erase : Action::Draw;
        case ControlPanelStatus::Line: return ctrl ? Action::Erase : Action::Line;
        case ControlPanelStatus::Eraser: return ctrl ? Action::Select : Action::Erase;
        default: return Action::None;
    }
}

bool AcousticFeaturePanel::IsAltDrawMode() const {
    // Alt is read live, unlike Ctrl, which is why modifierKeysChanged has to restart an open
    // buffer when it changes.
    const Action action = GetAction();
    return altHeld && (action == Action::Draw || action == Action::Line);
}

bool AcousticFeaturePanel::TickInSelection(double tick) const {
    // Ranges include their start and exclude their end. A start of -1 means no range, and a range
    // with equal ends contains no tick.
    auto inside = [tick](int s, int e) { return s >= 0 && tick >= s && tick < e; };
    return inside(ownStart, ownEnd) || inside(mainStatus.collectiveStart, mainStatus.collectiveEnd);
}

// Fails for frames whose analysed value is not loaded, even if the user has edited them. Otherwise
// the user's value decides where the curve lies, with the analysed one as fallback. The outputs
// are meaningful only when this returns true.
bool AcousticFeaturePanel::HitTestCurve(juce::Point<float> point, double& analysed, double& user) const {
    const int frame = static_cast<int>(std::lround(XToTick(point.x))) / 10;
    if (frame < 0 || frame >= static_cast<int>(cache.size())) return false;
    analysed = cache[static_cast<size_t>(frame)];
    if (analysed == NotLoadedValue) return false;
    user = frameParameter.GetFrameParameterAt(static_cast<int>(descriptor.kind), false, frame);
    const double value = IsValid(user) ? user : analysed;
    if (!IsValid(value)) return false;
    return std::abs(point.y - ValueToY(value)) < kHitDistance;
}

juce::MouseCursor AcousticFeaturePanel::getMouseCursor() {
    switch (GetAction()) {
        case Action::Erase: return GetCursor(CustomMouseCursor::Eraser);
        case Action::Select:
            return hoverInRange ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor;
        case Action::Draw: return GetCursor(CustomMouseCursor::Pencil);
        case Action::Line: return juce::MouseCursor::CrosshairCursor;
        default: return Component::getMouseCursor();
    }
}

// --- mouse -------------------------------------------------------------------

void AcousticFeaturePanel::mouseMove(const juce::MouseEvent& e) {
    setTooltip({});
    // Both the tooltip and the flag are cleared first, so leaving the curve also removes the
    // tooltip and the resize cursor.
    hoverInRange = false;
    double analysed = 0.0, user = 0.0;
    if (editable && isEnabled() && HitTestCurve(e.position, analysed, user)) {
        setTooltip(FormatValue(analysed, user));
        hoverInRange = TickInSelection(XToTick(e.position.x));
    }
}

void AcousticFeaturePanel::mouseEnter(const juce::MouseEvent& e) {
    ctrlHeld = e.mods.isCtrlDown();
    altHeld = e.mods.isAltDown();
    repaint();
}

void AcousticFeaturePanel::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
    ctrlHeld = modifiers.isCtrlDown();
    if (modifiers.isAltDown() != altHeld) {
        // altHeld must be updated before the buffer is restarted, because the new buffer takes its
        // mode from IsAltDrawMode.
        altHeld = modifiers.isAltDown();
        if (buffer) {
            const double tick = buffer->GetLastTick(), value = buffer->GetLastValue();
            // The mode is fixed for a buffer's lifetime, so the part written so far is committed
            // and the gesture goes on in a new buffer from the last point. Such a gesture reaches
            // the song track as two changes if both parts wrote something.
            StartChangeBuffer(juce::Time::currentTimeMillis(), tick, value);
        }
    }
    repaint();
}

void AcousticFeaturePanel::StartChangeBuffer(juce::int64 time, double tick, double value) {
    // The previous buffer must be committed before the user values are read, or the new one would
    // start from values that lack that edit.
    buffer.reset();
    std::vector<double> userValues;
    const int count = frameParameter.GetFrameCount();
    frameParameter.GetFrameParameters(static_cast<int>(descriptor.kind), userValues, false, 0, count, false);
    // Pads a short result to one entry per frame. The buffer takes this size as its limit and
    // ignores writes beyond it.
    userValues.resize(static_cast<size_t>(std::max(0, count)), NoEditValue);
    buffer = MakeChangeBuffer(std::move(userValues), IsAltDrawMode(), time, tick, value);
}

std::unique_ptr<AcousticFeaturePanel::ChangeBuffer> AcousticFeaturePanel::MakeChangeBuffer(
    std::vector<double> userValues, bool altMode, juce::int64 time, double tick, double value) {
    return std::make_unique<ChangeBuffer>(descriptor.kind, frameParameter, std::move(userValues), altMode, time, tick,
                                          value);
}

void AcousticFeaturePanel::mouseDown(const juce::MouseEvent& e) {
    // A second finger or pointer cancels the whole gesture, including what has already been drawn.
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 1) {
        CancelEdit();
        return;
    }
    buffer.reset();
    sendChangeMessage();
    // The key states and buttonHeldHere must be set before GetAction is called below, since it
    // reads Ctrl through them.
    ctrlAtMouseDown = e.mods.isCtrlDown();
    ctrlHeld = ctrlAtMouseDown;
    altHeld = e.mods.isAltDown();
    buttonHeldHere = true;
    if (!editable || !isEnabled() || e.mods.isRightButtonDown()) return;

    double tick = 0.0, value = 0.0;
    PointToTickAndValue(e.position, false, tick, value);
    const Action action = GetAction();
    if (action == Action::Select) {
        double analysed = 0.0, user = 0.0;
        // A press near the curve inside a selection starts a vertical shift; any other press with
        // this action starts a new selection. Only the shift opens a buffer, and mouseDrag tells
        // the two apart by that.
        if (HitTestCurve(e.position, analysed, user) && TickInSelection(tick)) {
            anchorTick = tick;
            anchorValue = value;
            anchorSet = true;
            StartChangeBuffer(e.eventTime.toMilliseconds(), tick, value);
        } else {
            BeginSelection(e);
            PointToTickAndValue(e.position, ShouldSnap(e), anchorTick, anchorValue);
            anchorSet = true;
            if (controlStatus.editTool == ControlPanelStatus::BulkSelection) {
                ownStart = ownEnd = -1;
            } else {
                // Starts as an empty range at the anchor, which TickInSelection treats as
                // containing nothing.
                ownStart = ownEnd = static_cast<int>(anchorTick);
            }
        }
    } else if (action != Action::None) {
        anchorTick = tick;
        anchorValue = value;
        anchorSet = true;
        ownStart = ownEnd = -1;
        StartChangeBuffer(e.eventTime.toMilliseconds(), tick, value);
    }
    repaint();
}

void AcousticFeaturePanel::mouseDrag(const juce::MouseEvent& e) {
    if (!editable || !isEnabled() || !e.mouseWasDraggedSinceMouseDown() ||
        juce::Desktop::getInstance().getNumDraggingMouseSources() > 1)
        return;
    const Action action = GetAction();
    if (action == Action::Draw || action == Action::Line || action == Action::Erase) {
        if (buffer) DrawStroke(e);
    } else if (buffer) {
        ShiftRangeVertically(e);
    } else if (controlStatus.editTool == ControlPanelStatus::BulkSelection && !IsCtrlForGesture()) {
        DragSelection(e);
    } else if (action == Action::Select) {
        DragOwnRange(e);
    }
    repaint();
}

void AcousticFeaturePanel::mouseUp(const juce::MouseEvent&) {
    valueLabel.setVisible(false);
    // This is where the gesture is committed, through the buffer's destructor.
    buffer.reset();
    buttonHeldHere = false;
    // The range is left in the shared status so that a panel enabled later can take it over in
    // enablementChanged.
    mainStatus.rememberedStart = ownStart;
    mainStatus.rememberedEnd = ownEnd;
    repaint();
}

void AcousticFeaturePanel::enablementChanged() {
    if (isEnabled()) {
        ownStart = mainStatus.rememberedStart;
        ownEnd = mainStatus.rememberedEnd;
    }
}

void AcousticFeaturePanel::DrawStroke(const juce::MouseEvent& e) {
    const Action action = GetAction();
    const int frameCount = static_cast<int>(cache.size());
    // Freehand drawing and erasing join the last written point to the pointer, so a fast drag
    // leaves no frames out. A line always starts at the anchor of the press.
    double startTick = buffer->GetLastTick(), startValue = buffer->GetLastValue();
    if (action == Action::Line) {
        startTick = anchorTick;
        startValue = anchorValue;
    }
    // Shift keeps a line level by ending it at the value it started from.
    const double endValue = action == Action::Line && e.mods.isShiftDown() ? anchorValue : YToValue(e.position.y);
    double m = FrameAtTick(startTick), u = startValue;
    double o = FrameAtTick(XToTick(e.position.x)), t = endValue;
    // From here m and o are the first and last frame and u and t their values, whichever way the
    // pointer moved.
    if (o < m) {
        std::swap(m, o);
        std::swap(u, t);
    }
    if (o <= 0 || m >= frameCount) return;
    auto inRange = [this](double v) { return v >= descriptor.minimum && v < descriptor.maximum; };
    // The maximum itself is excluded. A rejected piece never reaches Write, so the buffer keeps
    // its last point and the next accepted piece is drawn from there.
    if (!inRange(u) || !inRange(t)) return;
    if (m < 0) {
        // Cuts the stroke at frame 0 without changing its slope: from frame -10 with value 0 to
        // frame 10 with value 20, u becomes 0 + 10 * 20 / 20 = 10. The checks above ensure that o
        // is greater than m here.
        u = u + (0.0 - m) * (t - u) / (o - m);
        m = 0;
    }
    if (o >= frameCount) {
        // The same cut at the last frame: with 100 frames, a stroke from frame 90 with value 0 to
        // frame 110 with value 20 ends at frame 99 with value 9.
        t = u + (frameCount - 1 - m) * (t - u) / (o - m);
        o = frameCount - 1;
    }
    // Movement within one frame writes nothing and leaves the last point in place, so slow drags
    // add up until a new frame is reached. It also keeps the interpolation below from dividing by
    // zero.
    if (o - m < 1) return;
    const int first = static_cast<int>(m), span = static_cast<int>(o - m);
    std::vector<double> values(static_cast<size_t>(span + 1));
    if (action == Action::Erase) {
        // NoEditValue takes the user's edit away, while Shift marks the frames with NoneValue
        // where the descriptor permits it.
        std::fill(values.begin(), values.end(), e.mods.isShiftDown() && descriptor.allowNone ? NoneValue : NoEditValue);
    } else {
        // Both ends are included: from 10 to 20 over a span of 4 the five values are 10, 12.5, 15,
        // 17.5 and 20.
        for (int i = 0; i <= span; ++i) values[static_cast<size_t>(i)] = u + i * (t - u) / span;
    }
    double tick = 0.0, value = 0.0;
    PointToTickAndValue(e.position, false, tick, value);
    buffer->Write(first, values, tick, value);
    if (action != Action::Erase) ShowValueLabel(e, values, first);
}

// Moves the selected stretch by the distance from the press to the pointer. Each call applies the
// full distance to values read from the song track, which does not yet hold what is in the open
// buffer, so a drag replaces its previous result and does not add to it.
void AcousticFeaturePanel::ShiftRangeVertically(const juce::MouseEvent& e) {
    const bool own = IsCtrlForGesture() || controlStatus.editTool != ControlPanelStatus::BulkSelection;
    const int startTick = own ? ownStart : mainStatus.collectiveStart;
    const int endTick = own ? ownEnd : mainStatus.collectiveEnd;
    if (endTick <= startTick || startTick < 0) return;
    const auto dy = static_cast<int>(std::lround(e.position.y - e.mouseDownPosition.y));
    const double ppu = GetPixelsPerUnit();
    if (dy == 0 || ppu <= 0.0) return;
    // Screen y grows downwards, so the sign is turned: 20 pixels up at 4 pixels per unit gives +5.
    double delta = -dy / ppu;
    const int frameCount = static_cast<int>(cache.size());
    const int first = std::min(startTick / 10, frameCount), end = std::min(endTick / 10, frameCount);
    if (end <= first) return;

    // A fetch that brings nothing (the track is freezing) ends the loading; those
    // frames keep their user values.
    const int kind = static_cast<int>(descriptor.kind);
    for (int n = first; n < end;) {
        while (n < end && cache[static_cast<size_t>(n)] != NotLoadedValue) ++n;
        if (n >= end) break;
        std::vector<double> block;
        frameParameter.GetFrameParameters(kind, block, true, n, std::min(kShiftFetchBlock, frameCount - n), false);
        if (block.empty()) break;
        // A block may reach past the selection, and the surplus is dropped. With an end of 130, a
        // full block fetched at frame 100 contributes only 30 values. At least one frame is copied
        // each time, so the loop always advances.
        const int copied = std::min(static_cast<int>(block.size()), end - n);
        std::copy_n(block.begin(), copied, cache.begin() + n);
        n += copied;
    }

    std::vector<double> working;
    frameParameter.GetFrameParameters(kind, working, false, first, end - first, false);
    if (static_cast<int>(working.size()) != end - first) return;
    double lowest = 0.0, highest = 0.0;
    bool anyValid = false;
    for (size_t i = 0; i < working.size(); ++i) {
        double& w = working[i];
        // Frames marked NoneValue are neither moved nor counted for the limits.
        if (w == NoneValue) continue;
        if (!IsValid(w)) {
            const double analysed = cache[static_cast<size_t>(first) + i];
            // A frame without an edit takes its analysed value as starting point, so shifting a
            // stretch turns it into user values.
            w = IsValid(analysed) ? analysed : NoEditValue;
        }
        if (!IsValid(w)) continue;
        lowest = anyValid ? std::min(lowest, w) : w;
        highest = anyValid ? std::max(highest, w) : w;
        anyValid = true;
    }
    auto outside = [this](double v) { return v < descriptor.minimum || v >= descriptor.maximum; };
    if (anyValid) {
        // The shift is shortened for the whole stretch at once, which keeps its shape. Over a
        // range of 0 to 100 with a lowest value of 5, a shift of -20 becomes -5.
        if (delta < 0.0 && outside(lowest + delta)) delta = descriptor.minimum - lowest;
        if (delta > 0.0 && outside(highest + delta)) delta = descriptor.maximum - highest;
    }
    for (double& w : working)
        if (IsValid(w)) w += delta;
    double tick = 0.0, value = 0.0;
    PointToTickAndValue(e.position, false, tick, value);
    buffer->Write(first, working, tick, value);
    ShowValueLabel(e, working, first);
}

void AcousticFeaturePanel::ShowValueLabel(const juce::MouseEvent& e, const std::vector<double>& values, int first) {
    const int frame = FrameAtTick(XToTick(e.position.x));
    // Outside the span just written there is no value to show, and the index into values below
    // would be out of bounds.
    if (frame < first || frame >= first + static_cast<int>(values.size())) return;
    if (frame < 0 || frame >= static_cast<int>(cache.size())) return;
    double analysed = cache[static_cast<size_t>(frame)];
    if (analysed == NotLoadedValue)
        analysed = frameParameter.GetFrameParameterAt(static_cast<int>(descriptor.kind), true, frame);
    valueLabel.setText(FormatValue(analysed, values[static_cast<size_t>(frame - first)]), juce::dontSendNotification);
    valueLabel.setTopLeftPosition(e.getPosition().translated(0, 20));
    valueLabel.setVisible(true);
}

}  // namespace cantelo
