/*
 * Drives a view of vibrato as blocks on the pitch scale and handles their selection, reshaping,
 * drawing and erasing by mouse. A timer fills three whole-song caches for the visible frames; once
 * nothing is missing it stops, and only then are blocks found anew, so blocks depend on the caches
 * and on the view. A press sets the anchor, the mode and the grabbed block, dragging reshapes that
 * block or else draws, sweeps or selects, and mouseUp commits what the gesture left behind. Frames
 * are ten ticks long.
 */
#include "app/curves/SimplifiedVibratoPanel.h"

#include <algorithm>
#include <cmath>

#include "app/common/Config.h"
#include "app/curves/CurveValues.h"
#include "app/curves/SimplifiedVibratoChangeBuffer.h"
#include "app/curves/VibratoValues.h"
#include "app/document/Score.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

using namespace curvevalue;

namespace {
constexpr int kTimerIntervalMs = 100;
}  // namespace

SimplifiedVibratoPanel::SimplifiedVibratoPanel(IFrameParameter& parameter, const Score& songScore, bool isEditable,
                                               double position, ControlPanelStatus& control, MainPanelStatus& main,
                                               double lowest, double highest)
    : BasePanel(songScore, isEditable, position, control, main),
      frameParameter(parameter),
      minimum(lowest),
      maximum(highest) {
    mainStatus.addListener(this);
    ResetCurveCaches();
    displayMode = Config::GetInstance().GetDisplayModeOfNumericalValues();
}

SimplifiedVibratoPanel::~SimplifiedVibratoPanel() {
    mainStatus.removeListener(this);
    stopTimer();
    // Commits a stroke still in progress, as the buffer writes on destruction; frameParameter has
    // to be alive here.
    buffer.reset();
}

// Blocks and eraseList go too, as they refer to frames of the old curves. NotLoadedValue marks the
// frames LoadVisibleCurves has yet to fetch.
void SimplifiedVibratoPanel::ResetCurveCaches() {
    stopTimer();
    blocks.clear();
    eraseList.clear();
    const auto count = static_cast<size_t>(std::max(0, frameParameter.GetFrameCount()));
    for (auto* cache : {&amplitudeCache, &frequencyCache, &pitchCache}) cache->assign(count, NotLoadedValue);
}

// --- geometry ----------------------------------------------------------------

double SimplifiedVibratoPanel::GetPixelsPerUnit() const {
    // visibleTop and visibleBottom are fractions of the value range. A range of 2 to 8 shown from
    // -0.5 to 0.5 in 300 pixels gives 300 / 6 = 50 pixels per unit.
    const double span = (std::max(maximum, minimum) - minimum) * (mainStatus.visibleBottom - mainStatus.visibleTop);
    return span != 0.0 ? getHeight() / span : 0.0;
}

ValueScale SimplifiedVibratoPanel::GetValueScale() const {
    // The value at the panel's lower edge: visibleBottom 0.5 gives the minimum, 0 the middle of
    // the range.
    const double bottom = minimum + (0.5 - mainStatus.visibleBottom) * (std::max(maximum, minimum) - minimum);
    return {static_cast<double>(getHeight()), GetPixelsPerUnit(), bottom};
}

double SimplifiedVibratoPanel::ValueToY(double value) const {
    return GetValueScale()(value);
}

// Counts up from the lower edge: with 50 pixels per unit, height 300 and bottom 2, y = 150 gives
// 150 / 50 + 2 = 5. With no scale it answers the bottom value instead of dividing by zero.
double SimplifiedVibratoPanel::YToValue(double y) const {
    const double bottom = minimum + (0.5 - mainStatus.visibleBottom) * (std::max(maximum, minimum) - minimum);
    const double k = GetPixelsPerUnit();
    return k != 0.0 ? (getHeight() - y) / k + bottom : bottom;
}

void SimplifiedVibratoPanel::PointToTickAndValue(juce::Point<float> point, bool snap, double& tick,
                                                 double& value) const {
    BasePanel::PointToTickAndValue(point, snap, tick, value);
    // Holds the pointer to the panel's height, so dragging outside stops at the edge values.
    value = YToValue(juce::jlimit(0.0, static_cast<double>(getHeight()), static_cast<double>(point.y)));
}

// The end is exclusive and may lie at or below first when the view is beyond the song, so callers
// check for that or loop with <.
SimplifiedVibratoPanel::Frames SimplifiedVibratoPanel::GetVisibleFrames() const {
    return {std::max(0, mainStatus.visibleStartClock / 10),
            std::min(static_cast<int>(pitchCache.size()), mainStatus.visibleEndClock / 10)};
}

bool SimplifiedVibratoPanel::IsEnabledWithParent() const {
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

// --- loading and blocks --------------------------------------------------------

bool SimplifiedVibratoPanel::AnyVisibleFrameMissing() const {
    // The end comes from pitchCache, which is enough because ResetCurveCaches gives the three
    // caches one length.
    const Frames frames = GetVisibleFrames();
    for (const auto* cache : {&pitchCache, &amplitudeCache, &frequencyCache})
        for (int f = frames.first; f < frames.end; ++f)
            if ((*cache)[static_cast<size_t>(f)] == NotLoadedValue) return true;
    return false;
}

void SimplifiedVibratoPanel::timerCallback() {
    // Has to be read first, since loading fills the caches and may stop the timer, both of which
    // IsLoading looks at.
    const bool wasLoading = IsLoading();
    LoadVisibleCurves();
    NotifyLoadingFinished(wasLoading);
}

void SimplifiedVibratoPanel::LoadVisibleCurves() {
    const Frames frames = GetVisibleFrames();
    const bool bulk = GetMode() == Mode::BulkSelect;
    // A hidden panel keeps loading only in bulk selection.
    if (!(isVisible() || bulk) || frames.first >= static_cast<int>(pitchCache.size()) || !AnyVisibleFrameMissing()) {
        // The timer must stop before LayoutBlocks, as BuildBlocks finds no blocks while it runs.
        stopTimer();
        LayoutBlocks();
        repaint();
        return;
    }
    const std::pair<int, std::vector<double>*> caches[] = {
        {vibrato::kPitchWithVibrato, &pitchCache}, {vibrato::kAmplitude, &amplitudeCache}, {vibrato::kFrequency, &frequencyCache}};
    for (const auto& [kind, cache] : caches) {
        int p = frames.first;
        while (p < frames.end && (*cache)[static_cast<size_t>(p)] != NotLoadedValue) ++p;
        if (p >= frames.end) continue;
        std::vector<double> fetched;
        // Fetches from the first missing frame to the view's end, including loaded ones in
        // between. Frames still marked NotLoadedValue afterwards are tried again on the next timer
        // call.
        frameParameter.GetFrameParameters(kind, fetched, true, p, frames.end - p, true);
        std::copy_n(fetched.begin(), std::min(static_cast<int>(fetched.size()), frames.end - p), cache->begin() + p);
    }
    repaint();
}

void SimplifiedVibratoPanel::BuildBlocks() {
    // Its entries are indices into blocks, which may change below.
    eraseList.clear();
    const auto count = static_cast<size_t>(std::max(0, frameParameter.GetFrameCount()));
    // Half-loaded curves would give wrong blocks, so the old ones stay until loading ends.
    if (isTimerRunning() || amplitudeCache.size() < count || frequencyCache.size() < count || pitchCache.size() < count)
        return;
    const Frames frames = GetVisibleFrames();
    if (frames.end <= frames.first) return;
    std::vector<double> userAmplitude, userFrequency;
    frameParameter.GetFrameParameters(vibrato::kAmplitude, userAmplitude, false, frames.first, frames.end - frames.first,
                                      false);
    frameParameter.GetFrameParameters(vibrato::kFrequency, userFrequency, false, frames.first,
                                      frames.end - frames.first, false);
    // The caches are indexed by song frame, the user lists from frames.first.
    vibrato::FindBlocks(blocks, {amplitudeCache, frequencyCache, pitchCache}, userAmplitude, userFrequency,
                        frames.first, frames.end);
}

void SimplifiedVibratoPanel::LayoutBlocks() {
    BuildBlocks();
    for (auto& block : blocks) {
        const double x0 = TickToX(block.startFrame * 10.0);
        const double x1 = TickToX((block.startFrame + block.frameCount) * 10.0);
        block.layoutBounds = vibrato::BlockBounds(x0, x1, ValueToY(block.maxValue), ValueToY(block.minValue));
        // Equal bounds mean no pending reshape; CommitBlockEdit compares the two.
        block.dragBounds = block.layoutBounds;
    }
}

void SimplifiedVibratoPanel::resized() {
    LayoutBlocks();
}

// The first match wins where blocks overlap. byLayout finds a block where it was pressed, even
// after dragBounds has moved away; the answer is -1 also when the panel is disabled.
int SimplifiedVibratoPanel::FindBlockAt(juce::Point<double> point, bool byLayout) const {
    if (!IsEnabledWithParent()) return -1;
    for (size_t i = 0; i < blocks.size(); ++i)
        if ((byLayout ? blocks[i].layoutBounds : blocks[i].dragBounds).contains(point)) return static_cast<int>(i);
    return -1;
}

// --- modes and selection ------------------------------------------------------

SimplifiedVibratoPanel::Mode SimplifiedVibratoPanel::GetMode() const {
    // During a press the Ctrl state from its start counts, so releasing the key midway does not
    // turn an erasing sweep into drawing.
    const bool ctrl = buttonDownHere ? ctrlAtPress : ctrlHeld;
    switch (controlStatus.editTool) {
        case ControlPanelStatus::Selection:
        case ControlPanelStatus::SplitAndJoin: return ctrl ? Mode::Draw : Mode::Select;
        case ControlPanelStatus::BulkSelection: return ctrl ? Mode::Draw : Mode::BulkSelect;
        case ControlPanelStatus::Draw: return ctrl ? Mode::Erase : Mode::Draw;
        case ControlPanelStatus::Line: return ctrl ? Mode::Erase : Mode::Line;
        case ControlPanelStatus::Eraser: return ctrl ? Mode::Select : Mode::Erase;
        default: return Mode::Select;
    }
}

void SimplifiedVibratoPanel::DeselectAll() {
    for (auto& block : blocks) block.selected = false;
}

void SimplifiedVibratoPanel::ClearSelection() {
    DeselectAll();
    repaint();
}

void SimplifiedVibratoPanel::CancelEdit() {
    pressPoint.reset();
    anchorSet = false;
    eraseList.clear();
    // Without Reset the buffer's destructor would commit the cancelled stroke.
    if (buffer) buffer->Reset();
    buffer.reset();
    for (auto& block : blocks) {
        block.pressed = false;
        block.rateFactor = 1.0f;
        block.dragBounds = block.layoutBounds;
        block.zone = VibratoBlock::Inside;
    }
}

void SimplifiedVibratoPanel::UpdateHoverZone(juce::Point<double> point) {
    // Clears the old zones first, so at most one block has a zone other than Inside. The zone
    // found at the press decides what a drag reshapes.
    for (auto& block : blocks) block.zone = VibratoBlock::Inside;
    const int index = FindBlockAt(point, false);
    if (index >= 0) blocks[static_cast<size_t>(index)].zone = vibrato::HoverZone(blocks[static_cast<size_t>(index)].dragBounds, point);
}

void SimplifiedVibratoPanel::ClickSelectBlock(const juce::MouseEvent& e, int index) {
    if (index < 0) {
        DeselectAll();
        return;
    }
    auto& block = blocks[static_cast<size_t>(index)];
    const bool right = e.mods.isRightButtonDown();
    // Shift fills the span out to the farthest selected blocks on both sides: with 2 and 9
    // selected, a click on 5 selects 2 to 9; with only 2 selected, 2 to 5.
    if (e.mods.isShiftDown() && !right) {
        int low = index, high = index;
        for (int i = index - 1; i >= 0; --i)
            if (blocks[static_cast<size_t>(i)].selected) low = i;
        for (int i = index + 1; i < static_cast<int>(blocks.size()); ++i)
            if (blocks[static_cast<size_t>(i)].selected) high = i;
        for (int i = low; i <= high; ++i) blocks[static_cast<size_t>(i)].selected = true;
    } else if (e.mods.isCtrlDown() && !right) {
        block.selected = !block.selected;
    } else if (!block.selected) {
        // A plain click on a block that is already selected does not get here, which keeps the
        // group; the same goes for a right click.
        DeselectAll();
        block.selected = true;
    }
}

void SimplifiedVibratoPanel::SelectBlocksInBulkRange(int start, int end) {
    DeselectAll();
    // Both ranges are half-open in ticks: a block of frames 100 to 150 covers 1000 to 1500 and is
    // missed by a selection starting at 1500.
    for (auto& block : blocks)
        if (block.startFrame * 10 < end && start < std::max(block.startFrame, block.startFrame + block.frameCount) * 10)
            block.selected = true;
}

void SimplifiedVibratoPanel::SelectBlocksInRange(const juce::MouseEvent& e) {
    if (GetMode() == Mode::BulkSelect) {
        SelectBlocksInBulkRange(mainStatus.collectiveStart, mainStatus.collectiveEnd);
        return;
    }
    DeselectAll();
    if (!anchorSet) return;
    double tick = 0.0, value = 0.0;
    PointToTickAndValue(e.position, ShouldSnap(e), tick, value);
    // Anchor tick 1005 and pointer tick 1098 give frames 100 and 109, a width of 9; within one
    // frame the width is 0 and nothing is selected.
    const int fa = static_cast<int>(anchorTick) / 10, fp = static_cast<int>(tick) / 10;
    const int f = std::min(fa, fp), wf = std::abs(fa - fp);
    const double v = std::min(anchorValue, value), hv = std::abs(anchorValue - value);
    if (wf <= 0 || hv <= 0.0) return;
    // Time and pitch spans must both overlap; merely touching edges do not count.
    for (auto& block : blocks)
        if (f + wf > block.startFrame && f < block.startFrame + block.frameCount && v + hv > block.minValue &&
            v < block.maxValue && block.frameCount > 0 && block.maxValue - block.minValue > 0.0)
            block.selected = true;
}

void SimplifiedVibratoPanel::CollectiveSelectedRangeChanged(int start, int end) {
    // The timer makes sure the visible curves get loaded and the blocks are laid out again when
    // loading ends.
    if (!isTimerRunning()) startTimer(kTimerIntervalMs);
    SelectBlocksInBulkRange(start, end);
    repaint();
}

// --- mouse -------------------------------------------------------------------

void SimplifiedVibratoPanel::mouseMove(const juce::MouseEvent& e) {
    UpdateHoverZone(e.position.toDouble());
    repaint();
}

void SimplifiedVibratoPanel::mouseEnter(const juce::MouseEvent& e) {
    ctrlHeld = e.mods.isCtrlDown();
    UpdateHoverZone(e.position.toDouble());
}

void SimplifiedVibratoPanel::mouseExit(const juce::MouseEvent&) {
    repaint();
}

void SimplifiedVibratoPanel::modifierKeysChanged(const juce::ModifierKeys& modifiers) {
    ctrlHeld = modifiers.isCtrlDown();
}

void SimplifiedVibratoPanel::mouseDown(const juce::MouseEvent& e) {
    // A second finger or pointer drops the gesture, so nothing half done is committed.
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() > 1) {
        CancelEdit();
        repaint();
        return;
    }
    sendChangeMessage();
    double tick = 0.0, value = 0.0;
    PointToTickAndValue(e.position, false, tick, value);
    pressPoint = juce::Point<double>(tick, value);
    eraserPosition = e.position;
    // GetMode below relies on ctrlAtPress and buttonDownHere, so they are set before it is called.
    ctrlAtPress = e.mods.isCtrlDown();
    ctrlHeld = ctrlAtPress;
    buttonDownHere = true;
    PointToTickAndValue(e.position, ShouldSnap(e), anchorTick, anchorValue);
    anchorSet = true;
    for (auto& block : blocks) {
        block.rateFactor = 1.0f;
        block.dragBounds = block.layoutBounds;
    }
    const juce::Point<double> at = e.position.toDouble();
    UpdateHoverZone(at);
    const Mode mode = GetMode();
    if (mode == Mode::BulkSelect) {
        BeginSelection(e);
        return;
    }
    // No drawing while curves are loading. The empty buffer commits nothing if the press ends
    // without a drag.
    if (editable && (mode == Mode::Draw || mode == Mode::Line) && !isTimerRunning())
        buffer = std::make_unique<ChangeBuffer>(frameParameter, juce::Point<double>(anchorTick, anchorValue));
    // A block under the pointer takes the press even in the drawing modes; mouseDrag then reshapes
    // it and does not reach DrawStroke.
    const int index = FindBlockAt(at, false);
    if (editable && index >= 0) {
        blocks[static_cast<size_t>(index)].pressed = true;
        if (mode == Mode::Erase) {
            if (!e.mods.isRightButtonDown() &&
                std::find(eraseList.begin(), eraseList.end(), index) == eraseList.end())
                eraseList.push_back(index);
        } else {
            ClickSelectBlock(e, index);
        }
        repaint();
        return;
    }
    DeselectAll();
    repaint();
}

void SimplifiedVibratoPanel::mouseDrag(const juce::MouseEvent& e) {
    if (!e.mouseWasDraggedSinceMouseDown() || juce::Desktop::getInstance().getNumDraggingMouseSources() > 1 ||
        !editable || !anchorSet)
        return;
    // Looks up the press position in layoutBounds, as dragBounds changes with the drag.
    const int index = FindBlockAt(e.mouseDownPosition.toDouble(), true);
    if (index >= 0) {
        auto& block = blocks[static_cast<size_t>(index)];
        if (block.pressed) {
            const auto dx = static_cast<int>(e.position.x - std::round(e.mouseDownPosition.x));
            const auto dy = static_cast<int>(std::lround(e.position.y - e.mouseDownPosition.y));
            // Both results come from the total offset since the press, so they do not add up from
            // event to event. CommitBlockEdit uses rateFactor only for the Inside zone.
            block.rateFactor = vibrato::RateFactor(dx);
            block.dragBounds = vibrato::Reshape(block.layoutBounds, block.zone, dx, dy);
        }
        repaint();
        return;
    }
    switch (GetMode()) {
        case Mode::Erase: EraseAlongDrag(e); break;
        case Mode::Select: SelectBlocksInRange(e); break;
        case Mode::BulkSelect:
            DragSelection(e);
            // Reads the collective range, so the selection drag has to be handled first.
            SelectBlocksInRange(e);
            break;
        case Mode::Draw:
        case Mode::Line: DrawStroke(e); break;
    }
    repaint();
}

void SimplifiedVibratoPanel::mouseUp(const juce::MouseEvent& e) {
    pressPoint.reset();
    // Destroying the buffer writes the stroke.
    buffer.reset();
    for (auto& block : blocks) block.pressed = false;
    // Must come before buttonDownHere is cleared, or the present Ctrl state would decide instead
    // of the one at the press.
    const Mode mode = GetMode();
    buttonDownHere = false;
    if (mode == Mode::Erase) {
        if (!eraseList.empty()) EraseBlocks(eraseList);
    } else {
        const int index = FindBlockAt(e.mouseDownPosition.toDouble(), true);
        if (index >= 0) CommitBlockEdit(index);
    }
    repaint();
}

juce::MouseCursor SimplifiedVibratoPanel::getMouseCursor() {
    const Mode mode = GetMode();
    if (mode == Mode::Erase) return GetCursor(CustomMouseCursor::Eraser);
    const juce::Point<double> at = getMouseXYRelative().toDouble();
    const int index = FindBlockAt(at, false);
    if (index >= 0) {
        switch (blocks[static_cast<size_t>(index)].zone) {
            case VibratoBlock::Left: return juce::MouseCursor::LeftEdgeResizeCursor;
            case VibratoBlock::Right: return juce::MouseCursor::RightEdgeResizeCursor;
            case VibratoBlock::Top: return juce::MouseCursor::TopEdgeResizeCursor;
            case VibratoBlock::Bottom: return juce::MouseCursor::BottomEdgeResizeCursor;
            default: return juce::MouseCursor::DraggingHandCursor;
        }
    }
    switch (mode) {
        case Mode::Draw: return GetCursor(CustomMouseCursor::Pencil);
        case Mode::Line: return juce::MouseCursor::CrosshairCursor;
        default: return juce::MouseCursor::NormalCursor;
    }
}

void SimplifiedVibratoPanel::lookAndFeelChanged() {
    BasePanel::lookAndFeelChanged();
    displayMode = Config::GetInstance().GetDisplayModeOfNumericalValues();
    repaint();
}

// --- texts ---------------------------------------------------------------------

juce::String SimplifiedVibratoPanel::GetValueTextAtPosition() const {
    const int frame = score.tempoTrack->SecondsToClock(playPosition) / 10;
    juce::StringArray texts;
    texts.add(vibrato::GetVibratoValueText(frameParameter, amplitudeCache, vibrato::kAmplitude, frame, displayMode,
                                           isTimerRunning()));
    texts.add(vibrato::GetVibratoValueText(frameParameter, frequencyCache, vibrato::kFrequency, frame, displayMode,
                                           isTimerRunning()));
    // Without this an empty text would leave a stray comma.
    texts.removeEmptyStrings();
    return texts.joinIntoString(", ");
}

juce::String SimplifiedVibratoPanel::GetAccessibleValueText() const {
    juce::StringArray parts;
    parts.add(GetValueTextAtPosition());
    // Rounds down to the frame's start: 1237 becomes 1230.
    const int tick = score.tempoTrack->SecondsToClock(playPosition) / 10 * 10;
    for (const auto& block : blocks)
        if (tick >= block.startFrame * 10 && tick < (block.startFrame + block.frameCount) * 10) {
            parts.add(FormatSecondsRange(TickToSeconds(block.startFrame * 10.0),
                                         TickToSeconds((block.startFrame + block.frameCount) * 10.0)));
            break;
        }
    parts.removeEmptyStrings();
    return parts.joinIntoString(", ");
}

// True only while a value at the play position is missing; pitch is left out, as the value text
// does not show it.
bool SimplifiedVibratoPanel::IsLoading() const {
    if (displayMode == 0 || !isTimerRunning()) return false;
    const int frame = score.tempoTrack->SecondsToClock(playPosition) / 10;
    auto missing = [frame](const std::vector<double>& cache) {
        return frame >= 0 && frame < static_cast<int>(cache.size()) && cache[static_cast<size_t>(frame)] == NotLoadedValue;
    };
    return missing(amplitudeCache) || missing(frequencyCache);
}

}  // namespace cantelo
