/*
 * Paints the notes of a piano roll and what surrounds them: bodies with lyrics, slurs,
 * articulation marks, phonemes, expression badges, the note being drawn and the rubber band. Each
 * pass takes a NotePaintScene, which it reads but does not change, and works in view pixels with y
 * growing downwards. Most passes walk the scene's visible indices; slurs walk all the entries, and
 * a drag also walks the selection. The scene's shortcuts flag chooses between plain Graphics calls
 * and the faster fill helpers, so a change to a shape has to suit both routes.
 */
#include "app/pianoroll/NotePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/look/PathFills.h"
#include "app/look/RectangleFills.h"
#include "app/look/TargetPrefetch.h"
#include "app/pianoroll/ShapeClip.h"
#include "app/pianoroll/TextLineSetter.h"

namespace cantelo {

namespace {

constexpr float kStrokeWidth = 1.5f;
// On the 0 to 255 scale, 76 is about 0.3, which matches the opacity of disabled slurs.
constexpr int kDisabledMarkAlpha = 76;
constexpr float kDisabledSlurOpacity = 0.3f;
constexpr int kSlurDepthRows = 10;
constexpr float kTextInset = 1.5f;
constexpr float kTextVerticalInset = 5.0f;
constexpr float kPhonemeFontHeight = 16.0f;
constexpr float kPainterBadgeFontHeight = 15.0f;
constexpr float kLyricFontHeight = 16.0f;
constexpr double kPainterBadgeSize = 22.0;
constexpr double kPainterBadgeGap = 2.0;
// Measured from the note's top up to the badges' top. The badges are 22 high, so 16 pixels stay
// free between them and the note.
constexpr double kPainterBadgeRowAboveNote = 16.0 + 22.0;
constexpr uint8_t kGhostAlpha = 128;
constexpr uint8_t kRubberBandAlpha = 128;
// How many notes ahead of the one being drawn their pixels are asked into the cache.
constexpr size_t kShapesAhead = 4;
// Where a note's marks can lie around its bar: a breath mark above, dots and accents below.
constexpr float kMarksAbove = 13.0f;
// The deepest case is an accent below a dot: 2 + 7 + 10 = 19 pixels under the bar, plus the
// stroke's overhang.
constexpr float kMarksBelow = 20.0f;
// A breath mark reaches 5 pixels past the right edge, and a 12-pixel accent centred on a very
// narrow bar up to 6 past either side, before the stroke's own width.
constexpr float kMarksAside = 7.0f;
// A breath mark's two strokes, a staccato dot and an accent's two strokes.
constexpr size_t kMostMarkShapes = 5;

const juce::Colour kBlack{0xff000000};
const juce::Colour kRed{0xffff0000};
const juce::Colour kLimeGreen{0xff32cd32};

juce::Colour Palette(const NotePaintScene& scene, int id) {
    return scene.component.findColour(id);
}

juce::Colour LabelColour(const NotePaintScene& scene) {
    return scene.component.findColour(juce::Label::textColourId);
}

juce::Rectangle<double> Area(const NotePaintScene& scene) {
    return {0.0, 0.0, scene.view.width, scene.view.height};
}

// A rectangle of zero width or height meets nothing, so a note that a drag has shrunk to nothing
// is not drawn.
bool Meets(const NotePaintScene& scene, const juce::Rectangle<double>& r) {
    return Area(scene).intersects(r);
}

bool IsErased(const NotePaintScene& scene, int index) {
    return std::find(scene.notesToErase.begin(), scene.notesToErase.end(), index) != scene.notesToErase.end();
}

// An entry's facts as gathered with the entries, or looked up now into spare (the lyric
// only where asked for).
const NotePaintFacts& FactsOf(const NotePaintScene& scene, size_t index, std::optional<NotePaintFacts>& spare,
                              bool withLyric = false) {
    // Gathered facts are used only while their count matches the entries, since a list of another
    // length could give an index the wrong note. Otherwise the result lives in spare, and the next
    // call with the same spare overwrites it: two facts needed at once need two spares.
    if (scene.facts != nullptr && scene.facts->size() == scene.entries.size()) return (*scene.facts)[index];
    return spare.emplace(scene.entries[index].note, withLyric);
}

bool AnyMark(const NotePaintFacts& facts) {
    return facts.breath || facts.staccato || facts.accent;
}

// A drag brought back to its starting point has a zero delta and counts as none, so the notes are
// then painted in the usual way.
bool DragPending(const NotePaintScene& scene) {
    return !scene.selection.IsEmpty() && scene.selection.dragDelta != juce::Point<int>();
}

struct Segment {
    juce::Point<double> a, b;
};

// The straight line between the ends meets the area.
bool LineMeets(const NotePaintScene& scene, const Segment& s) {
    const auto area = Area(scene);
    // A line wholly inside the area crosses none of its edges, so the ends are tested first. With
    // both ends outside, the line can only meet the area by crossing an edge.
    if (area.contains(s.a) || area.contains(s.b)) return true;
    const juce::Line<double> line(s.a, s.b);
    const juce::Line<double> edges[] = {{area.getTopLeft(), area.getTopRight()},
                                        {area.getTopRight(), area.getBottomRight()},
                                        {area.getBottomRight(), area.getBottomLeft()},
                                        {area.getBottomLeft(), area.getTopLeft()}};
    for (const auto& edge : edges)
        if (line.intersects(edge)) return true;
    return false;
}

void StrokeSegments(juce::Graphics& g, const NotePaintScene& scene, const std::vector<Segment>& segments,
                    PathFills& fills) {
    if (segments.empty() || g.getClipBounds().isEmpty()) return;
    // Caps how far the control point may hang below the lower end, so that long slurs stay flat.
    const double depth = kSlurDepthRows * scene.view.RowHeight();
    juce::Path path;
    for (const auto& s : segments) {
        const double mx = (s.a.x + s.b.x) / 2.0, my = (s.a.y + s.b.y) / 2.0;
        // The control point lies off the chord's middle, at right angles to it, by half the
        // chord's length. From (0, 100) to (100, 60) it is (50 + 20, 80 + 50) = (70, 130).
        // Clamping x between the ends keeps a steep slur from bulging out sideways. From (0, 100)
        // to (1000, 100) with rows of 20, y stops at 100 + 200 = 300 instead of 600.
        const double cx = std::clamp(mx - (s.b.y - s.a.y) / 2.0, std::min(s.a.x, s.b.x), std::max(s.a.x, s.b.x));
        const double cy = std::min(my + (s.b.x - s.a.x) / 2.0, std::max(s.a.y, s.b.y) + depth);
        path.startNewSubPath(s.a.toFloat());
        path.quadraticTo(juce::Point<double>{cx, cy}.toFloat(), s.b.toFloat());
    }
    if (scene.shortcuts)
        fills.Stroke(g, path, juce::PathStrokeType(kStrokeWidth));
    else
        g.strokePath(path, juce::PathStrokeType(kStrokeWidth));
}

}  // namespace

namespace NotePainter {

void DrawSlurs(juce::Graphics& g, const NotePaintScene& scene) {
    const auto& view = scene.view;
    std::vector<Segment> complete, broken;
    std::optional<Segment> open;  // a = where the slur opened, b = the end of its opening half
    std::optional<NotePaintFacts> spare;
    // All entries are walked, not just the visible ones, because a slur can start left of the view
    // and stop right of it. Pairing relies on the entries' order, as one open slur is carried from
    // note to note.
    for (size_t i = 0; i < scene.entries.size(); ++i) {
        const NotePaintFacts& note = FactsOf(scene, i, spare);
        if (!note.valid) continue;
        const double x0 = view.ClockToX(note.clock);
        const double x1 = view.ClockToX(note.endClock);
        const double y = view.ValueToY(note.key);
        // The free end of a half slur, for a start or a stop without a partner: half-way along the
        // note and as far below it as the note is wide. A note from x 100 to 140 with y 200 gives
        // (120, 240).
        const juce::Point<double> middle{(x0 + x1) / 2.0, y + x1 - x0};
        if (note.slurStart) {
            // A second start before a stop leaves the earlier slur without an end, so its opening
            // half goes to the broken ones.
            if (open) broken.push_back(*open);
            open = Segment{{x0, y}, middle};
        }
        if (note.slurStop) {
            // With an open slur the segment runs from its start to this note's end. Without one,
            // only the closing half is drawn, from the note's middle, and it counts as broken.
            const Segment s = open ? Segment{open->a, {x1, y}} : Segment{middle, {x1, y}};
            if (LineMeets(scene, s)) (open ? complete : broken).push_back(s);
            open.reset();
        }
    }
    // A slur still open after the last note has no stop.
    if (open) broken.push_back(*open);

    const float opacity = scene.enabled ? 1.0f : kDisabledSlurOpacity;
    // Complete slurs take the label colour and broken ones red. Each group goes into one path, so
    // it needs one colour and one stroke.
    PathFills fills;
    g.setColour(LabelColour(scene).withMultipliedAlpha(opacity));
    StrokeSegments(g, scene, complete, fills);
    g.setColour(kRed.withMultipliedAlpha(opacity));
    StrokeSegments(g, scene, broken, fills);
}

void DrawArticulationMarks(juce::Graphics& g, const NotePaintScene& scene) {
    juce::Colour colour = LabelColour(scene);
    // The cast chooses the overload of withAlpha that takes 0 to 255; the float one expects 0 to
    // 1.
    if (!scene.enabled) colour = colour.withAlpha(static_cast<uint8_t>(kDisabledMarkAlpha));
    g.setColour(colour);
    PathFills fills;
    // The shapes of one note's marks, their storage kept from note to note.
    std::array<juce::Path, kMostMarkShapes> marks;
    std::optional<NotePaintFacts> spare, spareAhead;
    const std::vector<int>& visible = scene.visible;
    for (size_t k = 0; k < visible.size(); ++k) {
        // While note k is drawn, the pixels for note k + 4 are asked for. This only affects speed,
        // and the last four rounds have nothing ahead to ask for.
        if (scene.shortcuts && k + kShapesAhead < visible.size()) {
            const auto nextIndex = static_cast<size_t>(visible[k + kShapesAhead]);
            const auto bar = scene.entries[nextIndex].bounds.toFloat();
            const juce::Rectangle<float> around = bar.withTop(bar.getY() - kMarksAbove)
                                                      .withBottom(bar.getBottom() + kMarksBelow)
                                                      .expanded(kMarksAside, 0.0f);
            // Uses its own spare, so that looking ahead cannot overwrite the facts of the note
            // being drawn.
            const NotePaintFacts& ahead = FactsOf(scene, nextIndex, spareAhead);
            if (AnyMark(ahead) && around.isFinite() && g.clipRegionIntersects(around.getSmallestIntegerContainer())) {
                // Only the rows the marks will cover: the bar's own rows and the room below
                // an absent dot or accent would take cache lines the marks never use.
                const float x = bar.getX(), w = bar.getWidth(), y = bar.getY(), bottom = bar.getBottom();
                if (ahead.breath)
                    PrefetchTargetPixels(
                        g, {bar.getRight() - kMarksAside, y - kMarksAbove, 2.0f * kMarksAside, kMarksAbove + 1.0f});
                // Follows the same steps as the drawing below, with one pixel added round each
                // mark; a change of position there belongs here too.
                float below = bottom + 2.0f;
                if (ahead.staccato) {
                    PrefetchTargetPixels(g, {x + (w - 5.0f) / 2.0f - 1.0f, below - 1.0f, 7.0f, 7.0f});
                    below += 7.0f;
                }
                if (ahead.accent) PrefetchTargetPixels(g, {x + (w - 12.0f) / 2.0f - 1.0f, below - 1.0f, 14.0f, 12.0f});
            }
        }
        const int index = visible[k];
        const auto& entry = scene.entries[static_cast<size_t>(index)];
        const NotePaintFacts& flags = FactsOf(scene, static_cast<size_t>(index), spare);
        const auto& r = entry.bounds;
        // AnyMark also guarantees that at least one shape is added, which the use of marks[0] for
        // the bounds depends on.
        if (r.isEmpty() || !Meets(scene, r) || !AnyMark(flags)) continue;
        const float x = static_cast<float>(r.getX()), y = static_cast<float>(r.getY());
        const float w = static_cast<float>(r.getWidth());
        const float right = static_cast<float>(r.getRight()), bottom = static_cast<float>(r.getBottom());
        // The shapes Graphics::drawLine and fillEllipse fill.
        size_t count = 0;
        // Hands out the next path of the array, emptied but with its storage kept. A breath mark
        // takes two, a dot one and an accent two, so count cannot pass kMostMarkShapes.
        const auto next = [&]() -> juce::Path& {
            juce::Path& path = marks[count++];
            path.clear();
            return path;
        };
        const auto addLine = [&](float x1, float y1, float x2, float y2) {
            next().addLineSegment({x1, y1, x2, y2}, kStrokeWidth);
        };
        // A V that stands on the bar's top right corner, 10 pixels wide and 12 high.
        if (flags.breath) {
            addLine(right - 5.0f, y - 12.0f, right, y);
            addLine(right, y, right + 5.0f, y - 12.0f);
        }
        // A dot pushes the accent down. With the bar's bottom at 100, the dot covers 102 to 107
        // and the accent 109 to 119; without a dot the accent covers 102 to 112.
        float below = bottom + 2.0f;
        if (flags.staccato) {
            next().addEllipse(x + (w - 5.0f) / 2.0f, bottom + 2.0f, 5.0f, 5.0f);
            below += 7.0f;
        }
        if (flags.accent) {
            const float left = x + (w - 12.0f) / 2.0f;
            addLine(left, below, left + 12.0f, below + 5.0f);
            addLine(left + 12.0f, below + 5.0f, left, below + 10.0f);
        }
        // The union covers the marks this note really has; paths beyond count may still hold
        // shapes of an earlier note.
        juce::Rectangle<float> bounds = marks[0].getBounds();
        for (size_t i = 1; i < count; ++i) bounds = bounds.getUnion(marks[i].getBounds());
        // The fills walk only a shape's own rows, so the clip is left as it is: a mark whose
        // surroundings the clip misses (as for most notes when a strip is repainted) is passed by.
        if (scene.shortcuts && bounds.isFinite() &&
            !g.clipRegionIntersects(bounds.getSmallestIntegerContainer().expanded(ShapeClip::kMargin)))
            continue;
        for (size_t i = 0; i < count; ++i) {
            if (scene.shortcuts)
                fills.Fill(g, marks[i]);
            else
                g.fillPath(marks[i]);
        }
    }
}

void DrawPhonemeTexts(juce::Graphics& g, const NotePaintScene& scene) {
    TextLineSetter text(juce::Font("Arial", kPhonemeFontHeight, juce::Font::plain), scene.shortcuts);
    const double row = scene.view.RowHeight();
    for (const int index : scene.visible) {
        if (IsErased(scene, index)) continue;
        const auto& entry = scene.entries[static_cast<size_t>(index)];
        const auto& r = entry.bounds;
        // The text sits in the row above the note, inset at top and bottom. For a note at y 100
        // with a height and row of 24, the box runs from 81 to 95.
        const juce::Rectangle<double> box{r.getX() + kTextInset, r.getY() - row + kTextVerticalInset,
                                          std::max(std::max(r.getWidth(), 0.0) - kTextInset, 0.0),
                                          std::max(r.getHeight() - 2.0 * kTextVerticalInset, 0.0)};
        // Tests the whole row above the note rather than the inset box, whose height falls to zero
        // in rows of 10 pixels or less and would then meet nothing.
        if (!Meets(scene, box.withY(r.getY() - row).withHeight(row))) continue;
        juce::Colour colour = LabelColour(scene);
        // Phonemes that are not valid show red even if the user set them. A disabled view drops
        // both signal colours and shows the label colour at half strength.
        if (scene.enabled && !entry.phonemesValid)
            colour = kRed;
        else if (scene.enabled && entry.phonemesUserSet)
            colour = kLimeGreen;
        if (!scene.enabled) colour = colour.withMultipliedAlpha(0.5f);
        g.setColour(colour);
        text.Draw(g, entry.phonemes, box.toFloat(), juce::Justification::bottomLeft);
    }
}

void DrawExpressionBadges(juce::Graphics& g, const NotePaintScene& scene) {
    TextLineSetter text(juce::Font("Arial", kPainterBadgeFontHeight, juce::Font::plain), scene.shortcuts);
    const juce::Colour labelColour = LabelColour(scene);
    const juce::Colour background = Palette(scene, LookAndFeel_NW::Background);
    const juce::String more("...");
    for (const int index : scene.visible) {
        // Badges are matched to entries by index; a note beyond the end of the badge list is
        // treated as having none.
        if (IsErased(scene, index) || static_cast<size_t>(index) >= scene.badges.size()) continue;
        const auto& badges = scene.badges[static_cast<size_t>(index)];
        if (badges.empty()) continue;
        const auto& r = scene.entries[static_cast<size_t>(index)].bounds;
        const double count = static_cast<double>(badges.size());
        // The natural width is 22 a badge with gaps of 2, so three badges take 24 * 3 - 2 = 70. A
        // narrower note limits the row to its own width, and the row is centred over the note.
        const double rowWidth =
            std::min(r.getWidth(), (kPainterBadgeSize + kPainterBadgeGap) * count - kPainterBadgeGap);
        double x = r.getX() + (r.getWidth() - rowWidth) / 2.0;
        const double top = r.getY() - kPainterBadgeRowAboveNote;
        if (!Meets(scene, {x, top, rowWidth, kPainterBadgeSize})) continue;
        double remaining = rowWidth;
        for (const auto& badge : badges) {
            // Dots replace the first badge that lacks full room, and end the row. Three badges
            // over a note 60 wide leave 60, then 36, then 12 pixels, so two icons are drawn and
            // then the dots. When the row fits, the last badge finds exactly 22 left and is drawn.
            if (remaining < kPainterBadgeSize) {
                g.setColour(labelColour);
                text.Draw(g, more, juce::Rectangle<double>{x, top, kPainterBadgeSize, kPainterBadgeSize}.toFloat(),
                          juce::Justification::centred);
                break;
            }
            const double cell = std::min(kPainterBadgeSize, remaining);
            remaining -= cell;
            const auto icon = scene.icons.find(badge.identifier);
            // A badge without an icon draws nothing but still takes up its place in the row.
            if (icon != scene.icons.end() && icon->second != nullptr) {
                const juce::Rectangle<float> place = juce::Rectangle<double>{x, top, cell, kPainterBadgeSize}.toFloat();
                const ShapeClip clip(g, place, scene.shortcuts);
                if (clip.Shows()) {
                    if (scene.enabled) {
                        g.setColour(background.withAlpha(badge.supported ? 0.5f : 0.25f));
                        g.fillRoundedRectangle(place, 4.0f);
                    }
                    // Disabled and unsupported reduce the opacity together: 0.3 for the first, 0.5
                    // for the second and 0.15 for both.
                    float opacity = scene.enabled ? 1.0f : 0.3f;
                    if (!badge.supported) opacity *= 0.5f;
                    DrawBadgeIcon(
                        g, *icon->second,
                        juce::Rectangle<double>{x + 2.0, top + 2.0, std::max(cell - 4.0, 0.0), 18.0}.toFloat(),
                        opacity);
                }
            }
            const double gap = std::min(remaining, kPainterBadgeGap);
            x += cell + gap;
            remaining -= gap;
        }
    }
}

void DrawBadgeIcon(juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<float> area, float opacity) {
    if (opacity >= 1.0f) {
        icon.drawWithin(g, area, juce::RectanglePlacement::centred, opacity);
        return;
    }
    // Anti-aliased edges reach into the pixels around the area.
    constexpr int kEdgePixels = 2;
    // Below full opacity JUCE draws the icon through a transparency layer that spans the current
    // clip. Cutting the clip down to the icon first keeps that layer small, and the saved state
    // brings the old clip back on return.
    const juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area.getSmallestIntegerContainer().expanded(kEdgePixels));
    icon.drawWithin(g, area, juce::RectanglePlacement::centred, opacity);
}

// The delta counts ticks in x and rows in y, with up as positive. At 0.5 pixels a tick and rows of
// 20, a move by (10, 2) shifts the bar 5 pixels right and 40 up. Other drag kinds than the three
// handled here leave the bar as it is.
juce::Rectangle<double> DraggedBounds(const juce::Rectangle<double>& r, SelectedNoteInfo::DragKind dragKind,
                                      juce::Point<int> delta, const NoteAreaView& view) {
    const double px = view.PixelsPerTick();
    switch (dragKind) {
        case SelectedNoteInfo::DragKind::Move: return r.translated(delta.x * px, -delta.y * view.RowHeight());
        // A positive delta lengthens the note at its start, so the left edge moves left: a bar
        // from 100 to 140 with a delta of 20 at 0.5 pixels a tick runs from 90 to 140. Past the
        // right edge the width stops at zero.
        case SelectedNoteInfo::DragKind::ResizeStart: {
            const double left = r.getX() - delta.x * px;
            return {left, r.getY(), std::max(r.getRight() - left, 0.0), r.getHeight()};
        }
        // The left edge stays put and the right one follows the delta. Dragged back beyond the
        // start, the bar gets zero width, and DrawNotes then leaves it out.
        case SelectedNoteInfo::DragKind::ResizeEnd: {
            const double right = r.getRight() + delta.x * px;
            if (right < r.getX()) return {right, r.getY(), 0.0, r.getHeight()};
            return r.withRight(right);
        }
        default: return r;
    }
}

namespace {

// What every note body of one paint shares, looked up once.
struct NoteBodyStyle {
    // The gradient is built from orange and amber, so both must be declared before it. Its two
    // colour stops are the ones DrawNoteBody later replaces by index.
    explicit NoteBodyStyle(const NotePaintScene& scene)
        : disabledFill(scene.backgroundFollowsKey ? juce::Colours::white : Palette(scene, LookAndFeel_NW::NoteGrey)),
          orange(Palette(scene, LookAndFeel_NW::NoteOrange)),
          amber(Palette(scene, LookAndFeel_NW::NoteAmber)),
          markYellow(Palette(scene, LookAndFeel_NW::MarkYellow)),
          yellow(Palette(scene, LookAndFeel_NW::Yellow)),
          outline(Palette(scene, LookAndFeel_NW::Outline)),
          lyric(juce::Font(kLyricFontHeight), scene.shortcuts),
          gradient(orange, 0.0f, 0.0f, amber, 0.0f, 1.0f, false) {}

    juce::Colour disabledFill, orange, amber, markYellow, yellow, outline;
    TextLineSetter lyric;
    RectangleFills fills;
    // A bar's gradient, its colours and points set for each bar.
    juce::ColourGradient gradient;
};

// Paints the fill first, then the outline, then the lyric, so that neither covers what comes after
// it. The bounds are passed apart from the entry because a dragged note is drawn away from its
// own.
void DrawNoteBody(juce::Graphics& g, const NotePaintScene& scene, NoteBodyStyle& style,
                  const juce::Rectangle<double>& r, const NoteEntry& entry, const juce::String& lyric) {
    const auto area = r.toFloat();
    if (!scene.enabled) {
        g.setColour(style.disabledFill);
        if (scene.shortcuts)
            FillRectDirect(g, area);
        else
            g.fillRect(area);
    } else {
        juce::ColourGradient& gradient = style.gradient;
        // Replaces the colours of the two existing stops instead of adding new ones, as the same
        // gradient serves bar after bar.
        gradient.setColour(0, entry.selected ? style.markYellow : style.orange);
        gradient.setColour(1, entry.selected ? style.yellow : style.amber);
        // The first colour sits near the bottom and the second near the top: for a bar at y 100
        // with a height of 20, the blend runs from 119 up to 102, with plain colour beyond.
        gradient.point1 = {0.0f, static_cast<float>(r.getY() + 0.95 * r.getHeight())};
        gradient.point2 = {0.0f, static_cast<float>(r.getY() + 0.1 * r.getHeight())};
        if (scene.shortcuts) {
            style.fills.FillWithGradient(g, gradient, area);
        } else {
            g.setGradientFill(gradient);
            g.fillRect(area);
        }
    }
    g.setColour(style.outline);
    if (scene.shortcuts)
        style.fills.DrawOutline(g, area, 1.0f);
    else
        g.drawRect(area, 1.0f);
    g.setColour(scene.enabled ? kBlack : kBlack.withMultipliedAlpha(0.8f));
    const juce::Rectangle<double> text{r.getX() + kTextInset, r.getY() + kTextVerticalInset,
                                       std::max(r.getWidth() - 2.0 * kTextInset, 0.0),
                                       std::max(r.getHeight() - 2.0 * kTextVerticalInset, 0.0)};
    style.lyric.Draw(g, lyric, text.toFloat(), juce::Justification::centredLeft);
}

// Where a body's pixels can be: its bounds, and its lyric's glyphs within a line's height
// of them. A clip that misses them (as for most notes when a strip is repainted) leaves
// the body undrawn.
bool BodyMeetsClip(const juce::Graphics& g, const NotePaintScene& scene, const juce::Rectangle<double>& r) {
    if (!scene.shortcuts) return true;
    // Cutting the bar to the area first keeps the numbers small before they become integers, even
    // for a note far longer than the view. Both are widened by the same margin, so a lyric
    // reaching in from just outside still counts.
    const auto around = r.expanded(kLyricFontHeight).getIntersection(Area(scene).expanded(kLyricFontHeight));
    return g.clipRegionIntersects(around.toFloat().getSmallestIntegerContainer());
}

}  // namespace

void DrawNotes(juce::Graphics& g, const NotePaintScene& scene) {
    const bool dragging = DragPending(scene);
    NoteBodyStyle style(scene);
    // During a drag the selected notes leave a translucent ghost at their old place, painted first
    // so that the notes standing still lie over it.
    if (dragging) {
        g.setColour(Palette(scene, LookAndFeel_NW::MarkYellow).withAlpha(kGhostAlpha));
        for (const int index : scene.selection.GetSelectedIndices()) {
            if (index < 0 || static_cast<size_t>(index) >= scene.entries.size()) continue;
            const auto ghost = scene.entries[static_cast<size_t>(index)].bounds.getIntersection(Area(scene));
            if (!ghost.isEmpty()) g.fillRect(ghost.toFloat());
        }
    }
    std::optional<NotePaintFacts> spare;
    const std::vector<int>& visible = scene.visible;
    for (size_t k = 0; k < visible.size(); ++k) {
        if (scene.shortcuts && k + kShapesAhead < visible.size())
            PrefetchTargetPixels(g, scene.entries[static_cast<size_t>(visible[k + kShapesAhead])].bounds.toFloat());
        const int index = visible[k];
        const auto& entry = scene.entries[static_cast<size_t>(index)];
        if (IsErased(scene, index) || !Meets(scene, entry.bounds)) continue;
        // Selected notes are left for the last loop while they are dragged. This relies on
        // entry.selected agreeing with the selection's indices; if they differ, a note is painted
        // twice or not at all.
        if ((dragging && entry.selected) || !BodyMeetsClip(g, scene, entry.bounds)) continue;
        // Asks for the lyric explicitly, because facts looked up on the spot leave it empty by
        // default.
        DrawNoteBody(g, scene, style, entry.bounds, entry,
                     FactsOf(scene, static_cast<size_t>(index), spare, true).lyric);
    }
    if (!dragging) return;
    // Dragged notes come last and so lie on top. The loop takes the selection instead of the
    // visible indices, since a note outside the view can be dragged into it.
    for (const int index : scene.selection.GetSelectedIndices()) {
        if (index < 0 || static_cast<size_t>(index) >= scene.entries.size()) continue;
        const auto& entry = scene.entries[static_cast<size_t>(index)];
        const auto moved = DraggedBounds(entry.bounds, scene.selection.dragKind, scene.selection.dragDelta, scene.view);
        if (Meets(scene, moved))
            DrawNoteBody(g, scene, style, moved, entry, FactsOf(scene, static_cast<size_t>(index), spare, true).lyric);
    }
}

void DrawPendingNote(juce::Graphics& g, const NotePaintScene& scene, const juce::ValueTree& pendingNote) {
    if (!pendingNote.isValid()) return;
    const auto& view = scene.view;
    const double px = view.PixelsPerTick();
    const int clock = pendingNote[ScoreIds::Clock];
    const int duration = pendingNote[ScoreIds::Duration];
    // Position and width are rounded down to whole pixels. At 0.25 pixels a tick, a note 10 ticks
    // after the view's start begins at 2. A note shorter than one pixel gets zero width and is not
    // drawn.
    double left = std::floor((clock - view.startClock) * px);
    double width = std::floor(px * duration);
    // ValueToY of a key gives the lower edge of its row, so the upper edge is that of the next
    // key.
    double top = view.ValueToY(NoteAreaView::KeyOfNote(pendingNote) + 1);
    double height = view.RowHeight();
    // Has to come before the clamping, which would otherwise pull a note from outside the area
    // onto its edge.
    if (!Meets(scene, {left, top, width, height})) return;
    left = std::clamp(left, 0.0, view.width);
    top = std::clamp(top, 0.0, view.height);
    width = std::min(width, view.width - left);
    height = std::min(height, view.height - top);
    g.setGradientFill(juce::ColourGradient(
        Palette(scene, LookAndFeel_NW::MarkYellow), 0.0f, static_cast<float>(top + 0.95 * height),
        Palette(scene, LookAndFeel_NW::Yellow), 0.0f, static_cast<float>(top + 0.1 * height), false));
    g.fillRect(juce::Rectangle<double>{left, top, width, height}.toFloat());
}

void DrawRubberBand(juce::Graphics& g, const NotePaintScene& scene, juce::Point<double> from, juce::Point<double> to) {
    const auto& view = scene.view;
    // The corners arrive as score positions, with the clock in x and the key in y, and are turned
    // into pixels here.
    const double x0 = view.ClockToX(from.x), x1 = view.ClockToX(to.x);
    // Rounding down and adding one snaps a corner to the upper edge of the row it lies in: 60.4
    // becomes 61, the top of key 60. The band's height therefore changes by whole rows.
    const double y0 = view.ValueToY(std::floor(from.y) + 1), y1 = view.ValueToY(std::floor(to.y) + 1);
    g.setColour(kBlack.withAlpha(kRubberBandAlpha));
    // Building the rectangle from two corner points sorts them, so the band may be drawn in
    // whichever direction the mouse goes.
    g.fillRect(juce::Rectangle<double>{juce::Point<double>{x0, y0}, juce::Point<double>{x1, y1}}.toFloat());
}

}  // namespace NotePainter

}  // namespace cantelo
