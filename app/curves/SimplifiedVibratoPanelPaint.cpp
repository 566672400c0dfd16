/*
 * Draws the vibrato view from the state that the panel's editing code leaves in the blocks, the
 * erase list and the change buffer. The pitch line is traced once per paint pass into a kept set
 * of marks, which is then drawn for every band of that pass. Over it, on an enabled panel, come
 * the block frames, the pencil stroke still held in the buffer and the collective selection. The
 * selection rectangle is drawn separately, after the children.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/curves/CurveTrace.h"
#include "app/curves/CurveValues.h"
#include "app/curves/SimplifiedVibratoChangeBuffer.h"
#include "app/curves/SimplifiedVibratoPanel.h"
#include "app/curves/VibratoValues.h"
#include "app/look/BandedPaintPass.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

using namespace curvevalue;

namespace {
constexpr double kRatePixels = 50.0;
}  // namespace

void SimplifiedVibratoPanel::paint(juce::Graphics& g) {
    const Frames frames = GetVisibleFrames();
    if (frames.end <= frames.first) return;
    const std::uint64_t pass = BandedPaintPass::Current();
    // Everything in this branch runs once per pass; later bands reuse the marks and skip both
    // parameter fetches.
    if (!pitchLine.KeptFor(pass)) {
        pitchLine.Start(pass);
        // Starting a running timer resets its countdown, so repaints closer together than 100 ms
        // would keep postponing the callback without the first test.
        if (!isTimerRunning() && AnyVisibleFrameMissing()) startTimer(100);
        std::vector<double> userAmplitude, userFrequency;
        // Entry 0 of both fetched vectors stands for frames.first, while the panel's caches are
        // indexed by absolute frame.
        frameParameter.GetFrameParameters(vibrato::kAmplitude, userAmplitude, false, frames.first,
                                          frames.end - frames.first, false);
        frameParameter.GetFrameParameters(vibrato::kFrequency, userFrequency, false, frames.first,
                                          frames.end - frames.first, false);
        TracePitchLine(g, frames, userAmplitude, userFrequency);
    }
    // The line is drawn even on a disabled panel, where it is thinner; the return below withholds
    // the rest.
    pitchLine.Draw(g, strokes);
    if (!IsEnabledWithParent()) return;
    PaintBlocks(g);
    PaintStroke(g);
    PaintCollectiveSelection(g, getHeight());
}

void SimplifiedVibratoPanel::TracePitchLine(const juce::Graphics& g, Frames frames,
                                            const std::vector<double>& userAmplitude,
                                            const std::vector<double>& userFrequency) {
    const int end = std::min({frames.end, frames.first + static_cast<int>(userAmplitude.size()),
                              frames.first + static_cast<int>(userFrequency.size())});
    if (end <= frames.first) return;
    // Blocks listed for erasing break the line.
    std::vector<bool> erased;
    if (!eraseList.empty()) {
        erased.assign(static_cast<size_t>(end - frames.first), false);
        for (const int index : eraseList) {
            const auto& b = blocks[static_cast<size_t>(index)];
            // Clips the block to the traced frames: with frames 100 to 199 visible, a block of 20
            // frames from 90 marks frames 100 to 109, entries 0 to 9.
            for (int f = std::max(b.startFrame, frames.first); f < std::min(b.startFrame + b.frameCount, end); ++f)
                erased[static_cast<size_t>(f - frames.first)] = true;
        }
    }
    // NoneValue from the user hides a valid cached value; with any other user value, one valid
    // value of the two is enough.
    auto has = [](double user, double cached) { return user != NoneValue && (IsValid(user) || IsValid(cached)); };
    auto pitchAt = [&](int f) {
        const auto k = static_cast<size_t>(f - frames.first), c = static_cast<size_t>(f);
        if (!erased.empty() && erased[k]) return NoEditValue;
        if (!has(userAmplitude[k], amplitudeCache[c]) || !has(userFrequency[k], frequencyCache[c])) return NoEditValue;
        return pitchCache[c];
    };
    const auto width = static_cast<float>(getWidth());
    const float thickness = IsEnabledWithParent() ? 2.0f : 1.5f;
    // A frame lasts 10 ticks, so perFrame is the distance in pixels between neighbouring frames.
    const double x0 = TickToX(0.0), perFrame = TickToX(10.0) - x0;
    pitchLine.SetColour(findColour(LookAndFeel_NW::SkyBlue));
    if (DrawsCurveAsColumns(GetPixelsPerTick())) {
        pitchLine.AddColumns(
            PlaceCurveColumns(frames.first, end, width, x0, perFrame, pitchAt, GetValueScale(), thickness));
        // The curve is added either as columns or as a stroke, not both.
        return;
    }
    const CurvePoints points = PlaceCurve(frames.first, end, width, x0, perFrame, pitchAt, GetValueScale());
    pitchLine.AddStroke(g, TraceCurve(points, static_cast<float>(getHeight()), nullptr),
                        juce::PathStrokeType(thickness));
}

void SimplifiedVibratoPanel::PaintBlocks(juce::Graphics& g) {
    const auto panel = getLocalBounds().toDouble();
    const juce::Colour selectedColour = findColour(LookAndFeel_NW::Yellow);
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The erase list holds positions in blocks, so it must be renewed whenever blocks are
        // inserted or removed.
        if (std::find(eraseList.begin(), eraseList.end(), static_cast<int>(i)) != eraseList.end()) continue;
        const VibratoBlock& block = blocks[i];
        const auto bounds = block.dragBounds;
        if (bounds.isEmpty() || !bounds.intersects(panel)) continue;
        const auto area = bounds.toFloat();
        if (block.selected) {
            // The cast selects the overload that takes alpha from 0 to 255, so 0x80 is about half
            // opaque; the float overload expects 0 to 1.
            g.setColour(selectedColour.withAlpha(static_cast<juce::uint8>(0x80)));
            g.fillRect(area);
        }
        g.setColour(block.selected ? selectedColour : findColour(0));
        g.drawRect(area, 4.0f);
        // The wave shows only while a block is pressed in its inside zone and its rectangle is
        // unchanged, as in a rate drag.
        if (!block.pressed || block.dragBounds != block.layoutBounds || block.zone != VibratoBlock::Inside) continue;
        // The rate preview: one period per 50 pixels at rest.
        const auto inner = bounds.reduced(4.0);
        const double w = std::max(inner.getWidth(), 0.0), h = std::max(inner.getHeight(), 0.0);
        auto at = [&](int j) {
            // A larger factor shortens the period: at rateFactor 2 the phase reaches a full turn
            // at j = 25 instead of 50. The sine is then moved from -1..1 to 0..h, so the wave
            // starts at half height.
            const double phase = j * juce::MathConstants<double>::twoPi * block.rateFactor / kRatePixels;
            return juce::Point<float>(static_cast<float>(inner.getX() + j),
                                      static_cast<float>(inner.getY() + (std::sin(phase) + 1.0) * h / 2.0));
        };
        g.setColour(findColour(LookAndFeel_NW::SkyBlue));
        // The bound keeps both ends of each segment within the inner width; a width of 1 or less
        // draws nothing.
        for (int j = 0; j + 1 < w; ++j) g.drawLine(juce::Line<float>(at(j), at(j + 1)), 3.0f);
    }
}

void SimplifiedVibratoPanel::PaintStroke(juce::Graphics& g) {
    if (!buffer || !buffer->HasData()) return;
    const auto width = static_cast<double>(getWidth());
    const auto& values = buffer->GetValues();
    juce::Path stroke;
    bool drawing = false;
    for (size_t i = 0; i < values.size(); ++i) {
        const double x = TickToX((buffer->GetFirst() + static_cast<int>(i)) * 10.0);
        // Frames run from left to right, so all later points would be beyond the right edge too.
        if (x >= width) break;
        if (!IsValid(values[i])) {
            // An invalid value ends the current piece, so the next valid one starts a new subpath
            // and the gap isn't bridged.
            drawing = false;
            continue;
        }
        const juce::Point<float> p(static_cast<float>(x), static_cast<float>(ValueToY(values[i])));
        if (drawing) {
            stroke.lineTo(p);
        } else {
            stroke.startNewSubPath(p);
            drawing = true;
        }
    }
    g.setColour(findColour(0));
    g.strokePath(stroke, juce::PathStrokeType(2.0f));
}

void SimplifiedVibratoPanel::paintOverChildren(juce::Graphics& g) {
    if (GetMode() != Mode::Select || !buttonDownHere || !anchorSet) return;
    // A pressed block means the drag edits that block, so no selection rectangle is shown.
    if (std::any_of(blocks.begin(), blocks.end(), [](const VibratoBlock& b) { return b.pressed; })) return;
    // The anchor is kept in ticks and value and converted at each paint, so it stays on its
    // musical position if the view scrolls during the drag.
    const juce::Point<float> anchor(static_cast<float>(TickToX(anchorTick)), static_cast<float>(ValueToY(anchorValue)));
    const juce::Point<float> mouse = getMouseXYRelative().toFloat();
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x80)));
    g.fillRect(juce::Rectangle<float>(anchor, mouse));
}

}  // namespace cantelo
