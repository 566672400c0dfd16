/*
 * Turns the gestures of the simplified vibrato view into changes of the amplitude and frequency
 * curves. Pencil segments pile up in the ChangeBuffer, whose destructor writes the stroke; a
 * reshaped block, an erased or deleted set of blocks and a paste are each written with one call on
 * frameParameter. The methods read the stored curves, let the vibrato functions work out new
 * values and write them back; erasing, copying and deleting also need the panel's blocks and
 * caches to be filled. Positions are frames of ten ticks, and NoEditValue marks a frame without a
 * user edit.
 */
#include <algorithm>
#include <cmath>

#include "app/curves/CurveValues.h"
#include "app/curves/SimplifiedVibratoChangeBuffer.h"
#include "app/curves/SimplifiedVibratoPanel.h"
#include "app/curves/VibratoBlockEdits.h"
#include "app/curves/VibratoValues.h"
#include "app/document/Clipboard.h"
#include "app/document/Score.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

using namespace curvevalue;

namespace {
// Taken off a block's width and height before sizes are compared, so that the ratios leave this
// margin out.
constexpr double kBorder = 8.0;

std::vector<double> Read(IFrameParameter& parameter, int kind, bool analysed, int first, int count) {
    std::vector<double> values;
    parameter.GetFrameParameters(kind, values, analysed, first, count, false);
    return values;
}
}  // namespace

// --- the pencil's buffer -------------------------------------------------------

SimplifiedVibratoPanel::ChangeBuffer::ChangeBuffer(IFrameParameter& parameter, juce::Point<double> point)
    : frameParameter(parameter), lastPoint(point) {}

// Commits on destruction, so ending the buffer's life is what saves a stroke; a press without a
// drag has no data and writes nothing.
SimplifiedVibratoPanel::ChangeBuffer::~ChangeBuffer() {
    if (!hasData || first < 0) return;
    const int frameCount = frameParameter.GetFrameCount();
    if (first >= frameCount) return;
    std::vector<double> drawn = values;
    // Frames past the song's end are cut off: first 990 of 1000 frames leaves at most ten values.
    // The check above keeps the difference positive.
    drawn.resize(std::min(drawn.size(), static_cast<size_t>(frameCount - first)));
    const auto n = static_cast<int>(drawn.size());
    const vibrato::VibratoCurves curves =
        vibrato::FromStroke(drawn, Read(frameParameter, vibrato::kPitch, true, first, n),
                            Read(frameParameter, vibrato::kPitch, false, first, n));
    if (curves.amplitude.empty()) return;
    frameParameter.ChangeVibrato(vibrato::kAmplitude, curves.amplitude, first, vibrato::kFrequency, curves.frequency,
                                 first);
}

// Grows one contiguous run. A rejected segment leaves lastPoint alone, so the next one still
// starts from the last accepted point.
void SimplifiedVibratoPanel::ChangeBuffer::Add(int from, const std::vector<double>& segment, juce::Point<double> point) {
    if (from < 0 || segment.empty()) return;
    lastPoint = point;
    if (!hasData) {
        first = from;
        values = segment;
        hasData = true;
        return;
    }
    const int newFirst = std::min(first, from);
    const int newEnd = std::max(first + static_cast<int>(values.size()), from + static_cast<int>(segment.size()));
    // Frames that neither part covers stay NoEditValue. The new segment is copied last and so wins
    // where both overlap: 10 to 19 joined with 15 to 24 gives 10 to 24, with 15 to 24 from the
    // segment.
    std::vector<double> merged(static_cast<size_t>(newEnd - newFirst), NoEditValue);
    std::copy(values.begin(), values.end(), merged.begin() + (first - newFirst));
    std::copy(segment.begin(), segment.end(), merged.begin() + (from - newFirst));
    first = newFirst;
    values = std::move(merged);
}

// Clearing hasData is what stops the destructor from writing.
void SimplifiedVibratoPanel::ChangeBuffer::Reset() {
    hasData = false;
    first = -1;
    values.clear();
}

// --- reshaped blocks -------------------------------------------------------------

void SimplifiedVibratoPanel::CommitBlockEdit(int index) {
    if (index < 0 || index >= static_cast<int>(blocks.size())) return;
    VibratoBlock& block = blocks[static_cast<size_t>(index)];
    const auto& from = block.layoutBounds;
    const auto& to = block.dragBounds;
    const bool vertical = block.zone == VibratoBlock::Top || block.zone == VibratoBlock::Bottom;
    const bool horizontal = block.zone == VibratoBlock::Left || block.zone == VibratoBlock::Right;
    // A layout height of 48 dragged to 68 gives 60 / 40, a depth factor of 1.5.
    const double h0 = from.getHeight() - kBorder, h1 = to.getHeight() - kBorder;
    const double w0 = from.getWidth() - kBorder, w1 = to.getWidth() - kBorder;
    // One kind of change is written per drag, chosen by the grabbed zone: the inside changes the
    // rate, top and bottom the depth, left and right the length. Sizes that are not positive would
    // give a useless ratio and fall through to the last branch.
    if (block.zone == VibratoBlock::Inside && block.rateFactor != 1.0f) {
        ScaleBlockCurve(block, vibrato::kFrequency, vibrato::kFrequencyMinimum, vibrato::kFrequencyMaximum,
                        block.rateFactor);
    } else if (vertical && h0 > 0.0 && h1 > 0.0 && h1 / h0 != 1.0) {
        ScaleBlockCurve(block, vibrato::kAmplitude, vibrato::kAmplitudeMinimum, vibrato::kAmplitudeMaximum, h1 / h0);
    } else if (horizontal && w0 > 0.0 && w1 > 0.0 && to.getWidth() != from.getWidth()) {
        ChangeBlockLength(block, w1 / w0, block.zone == VibratoBlock::Left);
    } else {
        // No usable change: the outline returns to where it was laid out.
        block.dragBounds = block.layoutBounds;
    }
}

void SimplifiedVibratoPanel::ScaleBlockCurve(VibratoBlock& block, int kind, double lo, double hi, double factor) {
    const std::vector<double> values =
        vibrato::ScaleCurve(Read(frameParameter, kind, true, block.startFrame, block.frameCount),
                            Read(frameParameter, kind, false, block.startFrame, block.frameCount), factor, lo, hi);
    if (values.empty()) {
        block.dragBounds = block.layoutBounds;
        return;
    }
    frameParameter.ChangeFrameParameters(kind, values, block.startFrame);
}

// A ratio of 0.5 asks for half the length. The new curves are written from change.first rather
// than from the block's start, as the left edge may be the one that moves.
void SimplifiedVibratoPanel::ChangeBlockLength(VibratoBlock& block, double ratio, bool leftEdge) {
    const int start = block.startFrame, n = block.frameCount;
    const vibrato::VibratoCurves analysed{Read(frameParameter, vibrato::kAmplitude, true, start, n),
                                          Read(frameParameter, vibrato::kFrequency, true, start, n)};
    const vibrato::VibratoCurves user{Read(frameParameter, vibrato::kAmplitude, false, start, n),
                                      Read(frameParameter, vibrato::kFrequency, false, start, n)};
    const vibrato::LengthChange change = vibrato::ChangeLength(start, analysed, user, n, ratio, leftEdge);
    if (change.curves.amplitude.empty()) return;
    frameParameter.ChangeVibrato(vibrato::kAmplitude, change.curves.amplitude, change.first, vibrato::kFrequency,
                                 change.curves.frequency, change.first);
}

// --- pencil and eraser -------------------------------------------------------------

void SimplifiedVibratoPanel::DrawStroke(const juce::MouseEvent& e) {
    if (!buffer) return;
    // A line runs from the anchor each time; the pencil goes on from the last point the buffer
    // accepted.
    const juce::Point<double> start =
        GetMode() == Mode::Line ? juce::Point<double>(anchorTick, anchorValue) : buffer->GetLastPoint();
    const double tick = std::trunc(XToTick(e.position.x));
    const double endValue =
        GetMode() == Mode::Line && e.mods.isShiftDown() ? anchorValue : YToValue(e.position.y);
    double fa = std::trunc(start.x) / 10, va = start.y, fb = tick / 10, vb = endValue;
    fa = std::floor(fa);
    fb = std::floor(fb);
    // Frames must rise from a to b for the interpolation below, also when the stroke runs right to
    // left.
    if (fb < fa) {
        std::swap(fa, fb);
        std::swap(va, vb);
    }
    const int frameCount = frameParameter.GetFrameCount();
    const double top = std::max(minimum, maximum);
    auto inRange = [&](double v) { return v >= minimum && v < top; };
    // Values have to lie in the half-open range from minimum up to top; a segment with either end
    // outside is dropped whole. The frame checks also keep fb - fa above zero in the two divisions
    // below.
    if (fb <= 0 || fa >= frameCount || !inRange(va) || !inRange(vb)) return;
    if (fa < 0) {
        // Slides the start along the line to frame 0: from -2 with value 5.0 to 2 with 5.4, the
        // new start is 5.0 + 2 * 0.4 / 4 = 5.2.
        va += (0 - fa) * (vb - va) / (fb - fa);
        fa = 0;
    }
    if (fb > frameCount - 1) {
        vb = va + (frameCount - 1 - fa) * (vb - va) / (fb - fa);
        fb = frameCount - 1;
    }
    // Less than one frame of travel adds nothing and leaves the last point unmoved, so slow pencil
    // movement builds up until a frame is crossed.
    if (fb - fa < 1) return;
    const int span = static_cast<int>(fb - fa);
    std::vector<double> values(static_cast<size_t>(span + 1));
    for (int i = 0; i <= span; ++i) values[static_cast<size_t>(i)] = va + i * (vb - va) / span;
    double pointTick = 0.0, pointValue = 0.0;
    PointToTickAndValue(e.position, false, pointTick, pointValue);
    buffer->Add(static_cast<int>(fa), values, {pointTick, pointValue});
}

void SimplifiedVibratoPanel::EraseAlongDrag(const juce::MouseEvent& e) {
    if (!pressPoint || !e.mouseWasDraggedSinceMouseDown()) return;
    // Tests the whole path since the last event, so a quick sweep does not skip narrow blocks.
    // Hits are only collected here; mouseUp hands them to EraseBlocks.
    const juce::Line<double> sweep(eraserPosition.toDouble(), e.position.toDouble());
    const auto panel = getLocalBounds().toDouble();
    for (size_t i = 0; i < blocks.size(); ++i) {
        const int index = static_cast<int>(i);
        if (std::find(eraseList.begin(), eraseList.end(), index) != eraseList.end()) continue;
        const auto bounds = blocks[i].dragBounds.getIntersection(panel);
        if (bounds.contains(sweep.getStart()) || bounds.intersects(sweep)) {
            eraseList.push_back(index);
            repaint();
        }
    }
    eraserPosition = e.position;
}

void SimplifiedVibratoPanel::EraseBlocks(const std::vector<int>& indices) {
    std::vector<const VibratoBlock*> listed;
    // One range spans the listed blocks and the gaps between them, so a single change covers them:
    // 100 to 150 and 200 to 260 give 100 to 260.
    int first = INT32_MAX, end = INT32_MIN;
    for (const int index : indices) {
        if (index < 0 || index >= static_cast<int>(blocks.size())) continue;
        const VibratoBlock& block = blocks[static_cast<size_t>(index)];
        listed.push_back(&block);
        first = std::min(first, block.startFrame);
        end = std::max(end, block.startFrame + block.frameCount);
    }
    // mouseUp passes eraseList itself as indices, so it may be cleared only after the loop.
    eraseList.clear();
    if (listed.empty() || end <= first) return;
    if (end >= static_cast<int>(amplitudeCache.size()) || end >= static_cast<int>(frequencyCache.size())) return;
    vibrato::VibratoCurves user{Read(frameParameter, vibrato::kAmplitude, false, first, end - first),
                                Read(frameParameter, vibrato::kFrequency, false, first, end - first)};
    const size_t n = std::min(user.amplitude.size(), user.frequency.size());
    if (n == 0) return;
    user.amplitude.resize(n);
    user.frequency.resize(n);
    vibrato::RemoveBlocks(user, first, listed, {amplitudeCache, frequencyCache});
    frameParameter.ChangeVibrato(vibrato::kAmplitude, user.amplitude, first, vibrato::kFrequency, user.frequency, first);
}

// --- clipboard ---------------------------------------------------------------------

SimplifiedVibratoPanel::Frames SimplifiedVibratoPanel::GetSelectedFrames() const {
    // Starting from the extremes leaves end below first when no block is selected; callers then
    // get an empty {0, 0}, and also when the caches do not reach the end, since Copy indexes them
    // by frame.
    Frames frames{INT32_MAX, INT32_MIN};
    for (const auto& block : blocks)
        if (block.selected) {
            frames.first = std::min(frames.first, block.startFrame);
            frames.end = std::max(frames.end, block.startFrame + block.frameCount);
        }
    const auto cached = static_cast<int>(std::min(amplitudeCache.size(), frequencyCache.size()));
    if (frames.end <= frames.first || frames.end > cached) return {0, 0};
    return frames;
}

void SimplifiedVibratoPanel::Copy(Clipboard& clipboard) {
    const Frames frames = GetSelectedFrames();
    if (frames.end <= frames.first) return;
    const int n = frames.end - frames.first;
    const std::vector<double> userAmplitude = Read(frameParameter, vibrato::kAmplitude, false, frames.first, n);
    const std::vector<double> userFrequency = Read(frameParameter, vibrato::kFrequency, false, frames.first, n);
    // Frames between selected blocks stay NoEditValue, which Paste reads as keep what is there.
    std::vector<double> amplitude(static_cast<size_t>(n), NoEditValue), frequency = amplitude;
    // The user's edit comes first, then the computed value; a frame without either stays
    // NoEditValue.
    auto take = [](double user, double cached) {
        if (user != NoEditValue) return user;
        return cached != NoEditValue && cached != NoneValue ? cached : NoEditValue;
    };
    for (const auto& block : blocks) {
        if (!block.selected) continue;
        for (int f = block.startFrame; f < block.startFrame + block.frameCount; ++f) {
            const auto k = static_cast<size_t>(f - frames.first), c = static_cast<size_t>(f);
            if (k >= userAmplitude.size() || k >= userFrequency.size()) break;
            // NoneValue in either curve leaves both unset for that frame.
            if (userAmplitude[k] == NoneValue || userFrequency[k] == NoneValue) continue;
            amplitude[k] = take(userAmplitude[k], amplitudeCache[c]);
            frequency[k] = take(userFrequency[k], frequencyCache[c]);
        }
    }
    // Paste looks the lists up under the same keys, 4 for amplitude and 5 for frequency.
    clipboard.Set(kClipboardKind, juce::ValueTree("ClipboardValue"), {{4, amplitude}, {5, frequency}});
}

void SimplifiedVibratoPanel::Delete() {
    const Frames frames = GetSelectedFrames();
    if (frames.end <= frames.first) return;
    // Points into blocks, so blocks must not be rebuilt before RemoveBlocks has used the list.
    std::vector<const VibratoBlock*> selected;
    for (const auto& block : blocks)
        if (block.selected) selected.push_back(&block);
    const int n = frames.end - frames.first;
    vibrato::VibratoCurves user{Read(frameParameter, vibrato::kAmplitude, false, frames.first, n),
                                Read(frameParameter, vibrato::kFrequency, false, frames.first, n)};
    const size_t count = std::min(user.amplitude.size(), user.frequency.size());
    if (count == 0) return;
    user.amplitude.resize(count);
    user.frequency.resize(count);
    vibrato::RemoveBlocks(user, frames.first, selected, {amplitudeCache, frequencyCache});
    frameParameter.ChangeVibrato(vibrato::kAmplitude, user.amplitude, frames.first, vibrato::kFrequency,
                                 user.frequency, frames.first);
}

void SimplifiedVibratoPanel::Cut(Clipboard& clipboard) {
    Copy(clipboard);
    Delete();
}

void SimplifiedVibratoPanel::Paste(Clipboard& clipboard, double seconds) {
    if (!editable) return;
    const int frameCount = frameParameter.GetFrameCount();
    const int first = score.tempoTrack->SecondsToClock(seconds) / 10;
    if (first < 0 || first >= frameCount) return;
    int kind = -1;
    juce::ValueTree content;
    Clipboard::CurveMap curves;
    clipboard.Get(kind, content, curves);
    if (kind != kClipboardKind) return;
    // A missing key yields an empty list, so n becomes 0 and nothing is written.
    std::vector<double> amplitude = curves[4], frequency = curves[5];
    const auto left = static_cast<size_t>(frameCount - first);
    if (amplitude.size() > left || frequency.size() > left) {
        amplitude.resize(std::min(amplitude.size(), left));
        frequency.resize(std::min(frequency.size(), left));
    }
    const auto n = static_cast<int>(std::min(amplitude.size(), frequency.size()));
    if (n == 0) return;
    amplitude.resize(static_cast<size_t>(n));
    frequency.resize(static_cast<size_t>(n));
    const std::vector<double> userAmplitude = Read(frameParameter, vibrato::kAmplitude, false, first, n);
    const std::vector<double> userFrequency = Read(frameParameter, vibrato::kFrequency, false, first, n);
    // Unset pasted frames take the target's present edit, so the gaps between copied blocks do not
    // wipe it out.
    for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
        if (amplitude[k] == NoEditValue && k < userAmplitude.size()) amplitude[k] = userAmplitude[k];
        if (frequency[k] == NoEditValue && k < userFrequency.size()) frequency[k] = userFrequency[k];
    }
    frameParameter.ChangeVibrato(vibrato::kAmplitude, amplitude, first, vibrato::kFrequency, frequency, first);
}

}  // namespace cantelo
