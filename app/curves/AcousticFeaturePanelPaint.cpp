/*
 * Draws a panel's curves from a cache of analysed values, the user's values and any stroke in
 * progress, and fills that cache piece by piece. Painting works out the frames in view, starts or
 * stops the loading timer according to what is still missing, and records marks rather than
 * drawing directly. LoadMissingValues fetches into the same cache and asks for a repaint when
 * values arrive. Both sides take their range from GetFramesToLoad, so the timer and the fetch
 * agree on which frames are needed.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "app/curves/AcousticFeatureChangeBuffer.h"
#include "app/curves/AcousticFeaturePanel.h"
#include "app/curves/CurveTrace.h"
#include "app/curves/CurveValues.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/look/PathFills.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

using namespace curvevalue;

namespace {
constexpr int kTimerIntervalMs = 100;
}  // namespace

// Takes the visible frames and, on an enabled panel, stretches the range to take in the selection
// even where it is scrolled out of view. With frames 100 to 200 visible and ticks 500 to 1200
// selected, the range is 50 to 200. The end is capped at the cache size, but the start is not
// checked, so callers clamp it and compare it with the size.
AcousticFeaturePanel::FrameRange AcousticFeaturePanel::GetFramesToLoad() const {
    const int frameCount = static_cast<int>(cache.size());
    FrameRange range{mainStatus.visibleStartClock / 10, std::min(frameCount, mainStatus.visibleEndClock / 10)};
    if (isEnabled() && ownStart >= 0 && ownEnd > ownStart) {
        range.first = std::min(range.first, ownStart / 10);
        range.end = std::max(range.end, std::min(frameCount, ownEnd / 10));
    }
    return range;
}

void AcousticFeaturePanel::UpdateLoadingTimer(FrameRange range) {
    const int first = std::max(0, range.first), end = std::min(range.end, static_cast<int>(cache.size()));
    // The inner min keeps the start iterator from passing the end one when the range is empty.
    const bool missing = std::any_of(cache.begin() + std::min(first, end), cache.begin() + end,
                                     [](double v) { return v == NotLoadedValue; });
    if (!missing) {
        stopTimer();
    } else if (!isTimerRunning()) {
        // Started only when idle, since starting it again on each paint would keep resetting the
        // interval and could put off the tick.
        startTimer(kTimerIntervalMs);
    }
}

// Finds the first unloaded frame of the range and requests everything from there to the range's
// end, so loaded frames further on may be fetched again. When nothing is missing, or the panel is
// hidden, the timer stops.
void AcousticFeaturePanel::LoadMissingValues() {
    // Read before the cache changes, so that NotifyLoadingFinished gets the state from before this
    // fetch.
    const bool wasLoading = IsLoading();
    const FrameRange range = GetFramesToLoad();
    const int first = std::max(0, range.first);
    if (isVisible() && first < static_cast<int>(cache.size())) {
        int n = first;
        while (n < range.end && cache[static_cast<size_t>(n)] != NotLoadedValue) ++n;
        if (n < range.end) {
            std::vector<double> fetched;
            frameParameter.GetFrameParameters(static_cast<int>(descriptor.kind), fetched, true, n, range.end - n, true);
            if (!fetched.empty()) {
                // The reply may be shorter than the request. Frames it doesn't cover stay
                // NotLoadedValue and are looked for again on the next call.
                std::copy_n(fetched.begin(), std::min(static_cast<int>(fetched.size()), range.end - n),
                            cache.begin() + n);
                repaint();
            }
        } else {
            stopTimer();
        }
    } else {
        stopTimer();
    }
    NotifyLoadingFinished(wasLoading);
}

// Records one curve as columns or as a stroked path. The area below is handed back through
// areaBelow in both cases, so shading does not depend on which form is chosen.
void AcousticFeaturePanel::StrokeCurve(const juce::Graphics& g, const CurvePoints& points, float thickness,
                                       juce::Path* areaBelow) const {
    const auto height = static_cast<float>(getHeight());
    if (DrawsColumns()) {
        marks.AddColumns(CurveColumns(points, thickness));
        if (areaBelow != nullptr) *areaBelow = TraceAreaBelow(points, height);
        return;
    }
    marks.AddStroke(g, TraceCurve(points, height, areaBelow), juce::PathStrokeType(thickness));
}

void AcousticFeaturePanel::paint(juce::Graphics& g) {
    PaintMarks(g, [&] { return TraceMarks(g); });
}

bool AcousticFeaturePanel::TraceMarks(const juce::Graphics& g) {
    const FrameRange range = GetFramesToLoad();
    const int first = std::max(0, mainStatus.visibleStartClock / 10);
    const int end = std::min(static_cast<int>(cache.size()), mainStatus.visibleEndClock / 10);
    if (range.first >= static_cast<int>(cache.size()) || first >= end) {
        stopTimer();
        return false;
    }
    std::vector<double> user;
    frameParameter.GetFrameParameters(static_cast<int>(descriptor.kind), user, false, first, end - first, false);
    if (user.empty()) return false;
    UpdateLoadingTimer(range);

    auto userAt = [&](int k) {
        // user starts at frame first, not at frame 0, and may hold fewer values than were asked
        // for; frames beyond it count as unedited.
        const auto i = static_cast<size_t>(k - first);
        return i < user.size() ? user[i] : NoEditValue;
    };
    auto analysedAt = [&](int k) { return cache[static_cast<size_t>(k)]; };
    // While a stroke is in progress its buffer replaces the track's values, so the drawing shows
    // before it is committed.
    auto editAt = [&](int k) { return buffer ? buffer->GetValueAt(k) : userAt(k); };
    const bool enabled = isEnabled();
    const bool altDraw = IsAltDrawMode();
    // While the panel edits in its usual mode, the analysed curve lies beneath the user's
    // and the frames set to no value; otherwise one curve shows the user's values where
    // they are set and the analysed ones elsewhere.
    const bool overAnalysed = enabled && !altDraw;
    marks.SetColour(curveColour);
    juce::Path area;
    juce::Path* const areaBelow = enabled ? &area : nullptr;
    if (overAnalysed) {
        StrokeFrames(g, first, end, analysedAt, GetCurveWidth(), areaBelow);
    } else {
        auto shownAt = [&](int k) {
            const double v = userAt(k);
            // Both markers fall back to the analysed value, but NoneValue is passed on, so a frame
            // set to no value leaves a gap in this curve.
            return v == NoEditValue || v == NotLoadedValue ? analysedAt(k) : v;
        };
        StrokeFrames(g, first, end, shownAt, GetCurveWidth(), areaBelow);
    }
    if (!enabled) return false;
    const auto height = static_cast<float>(getHeight());
    juce::ColourGradient gradient(curveColour.withAlpha(static_cast<juce::uint8>(0x21)), 0.0f, 0.0f,
                                  juce::Colours::transparentBlack, 0.0f, height, false);
    // The shading fades slowly at first, from alpha 0x21 at the top to 0x1a at 65% of the height,
    // then to nothing at the bottom.
    gradient.addColour(0.65, curveColour.withAlpha(static_cast<juce::uint8>(0x1a)));
    marks.AddGradientArea(std::move(area), gradient);
    // Without a stroke in progress the user's curve shows only where it has values.
    const bool anyEdit =
        buffer != nullptr || std::any_of(user.begin(), user.end(), [](double v) { return IsValid(v); });
    const bool anyNone = buffer != nullptr || std::find(user.begin(), user.end(), NoneValue) != user.end();
    marks.SetColour(juce::Colour(altDraw ? 0xffff0000u : 0xffffa500u));
    if (anyEdit && overAnalysed) {
        StrokeFrames(g, first, end, editAt, 2.0f, nullptr);
    } else if (anyEdit && buffer && buffer->HasData()) {
        const int from = buffer->GetStart(), to = from + static_cast<int>(buffer->GetEdited().size());
        // Frames outside the stroke give NoEditValue, which is not a valid value, so in this mode
        // the second colour covers only what is being drawn.
        auto strokeAt = [&](int k) { return k >= from && k < to ? buffer->GetValueAt(k) : NoEditValue; };
        StrokeFrames(g, first, end, strokeAt, 2.0f, nullptr);
    }
    marks.SetColour(juce::Colours::white);
    if (overAnalysed && anyNone) {
        auto noneAt = [&](int k) {
            // A frame set to no value has no height of its own, so the white line borrows the
            // analysed one. Frames without an analysed value are skipped.
            const double a = analysedAt(k);
            return IsValid(a) && editAt(k) == NoneValue ? a : NoEditValue;
        };
        StrokeFrames(g, first, end, noneAt, 2.5f, nullptr);
    }
    return true;
}

// Draws the cached curve alone: no user values are read, and there is no shading or edit overlay.
void LogF0WithVibratoPanel::paint(juce::Graphics& g) {
    PaintMarks(g, [&] {
        const FrameRange range = GetFramesToLoad();
        const int first = std::max(0, mainStatus.visibleStartClock / 10);
        const int end = std::min(static_cast<int>(cache.size()), mainStatus.visibleEndClock / 10);
        if (cache.empty() || range.first >= static_cast<int>(cache.size()) || first >= end) {
            stopTimer();
            return false;
        }
        UpdateLoadingTimer(range);
        marks.SetColour(curveColour);
        StrokeFrames(
            g, first, end, [this](int k) { return cache[static_cast<size_t>(k)]; }, GetCurveWidth(), nullptr);
        return false;
    });
}

}  // namespace cantelo
