/*
 * Draws a note area through NotePainter and keeps what should survive between paints.
 * RefreshLabels derives badges and paint facts from the entries, and Paint and PaintOverlay
 * combine them with the caller's frame into a scene, so labels must be refreshed whenever the
 * entries change. The hover line runs on a loop of its own: HoverLineX turns a pointer position
 * into an x, MoveHoverLine invalidates the affected strips, and the Paint that follows records
 * where the line now stands.
 */
#include "app/pianoroll/NoteAreaPainter.h"

#include <cmath>

#include "app/look/LookAndFeel_NW.h"
#include "app/pianoroll/NotePainter.h"

namespace cantelo {

void NoteAreaPainter::RefreshLabels(const std::vector<NoteEntry>& entries,
                                    const std::vector<SpecialSymbolInformation>& symbols,
                                    const juce::String& displayLanguage, juce::Colour colour) {
    // The icons depend only on the text colour; parsing them again on every rebuild
    // would cost more than the rest of a rebuild of a long song.
    if (icons.empty() || colour != iconColour) {
        icons = BuildExpressionIcons(colour);
        iconColour = colour;
    }
    badges.clear();
    badges.reserve(entries.size());
    for (const auto& entry : entries) badges.push_back(BuildExpressionBadges(entry.note, symbols, displayLanguage));
    // Rebuilt together with the badges so that both describe the same entries.
    facts = GatherNotePaintFacts(entries);
}

void NoteAreaPainter::Paint(juce::Graphics& g, const Frame& frame, const std::vector<int>& visible,
                            const std::vector<int>& notesToErase, std::optional<double> hoverX) {
    const NotePaintScene scene{frame.area, frame.view,   frame.entries,   badges,        icons,
                               visible,    notesToErase, frame.selection, frame.enabled, backgroundFollowsKey,
                               shortcuts,  shortcuts ? &facts : nullptr};
    // Later calls paint over earlier ones, so the notes cover slurs and badges where they overlap.
    NotePainter::DrawSlurs(g, scene);
    NotePainter::DrawArticulationMarks(g, scene);
    NotePainter::DrawPhonemeTexts(g, scene);
    NotePainter::DrawExpressionBadges(g, scene);
    NotePainter::DrawNotes(g, scene);

    if (hoverX) {
        g.setColour(frame.area.findColour(LookAndFeel_NW::Yellow));
        g.fillRect(juce::Rectangle<double>{*hoverX - 0.5, 0.0, 1.0, frame.view.height}.toFloat());
    }
    // Remember where the screen shows the line, so that a move repaints just that strip.
    const int height = frame.area.getHeight();
    // A paint clipped to some other part of the area leaves the old line on screen, so the record
    // changes only when the clip touches the strip concerned. Otherwise MoveHoverLine would take
    // the line as already moved and leave a stale one behind.
    if (hoverX && g.clipRegionIntersects(HoverLineStrip(*hoverX, height)))
        hoverLineX = hoverX;
    else if (!hoverX && hoverLineX && g.clipRegionIntersects(HoverLineStrip(*hoverLineX, height)))
        hoverLineX.reset();
}

void NoteAreaPainter::PaintOverlay(juce::Graphics& g, const Frame& frame, const juce::ValueTree& pendingNote,
                                   std::optional<std::pair<juce::Point<double>, juce::Point<double>>> band) const {
    // The overlay draws no existing notes, so its scene has empty visible and erase lists.
    const std::vector<int> none;
    const NotePaintScene scene{frame.area,      frame.view,    frame.entries,        badges,   icons, none, none,
                               frame.selection, frame.enabled, backgroundFollowsKey, shortcuts, shortcuts ? &facts : nullptr};
    NotePainter::DrawPendingNote(g, scene, pendingNote);
    if (band) NotePainter::DrawRubberBand(g, scene, band->first, band->second);
}

// For x = 10.2 the line covers 9.7 to 10.7 and the strip pixels 8 to 11, which leaves a margin for
// the anti-aliased edges.
juce::Rectangle<int> NoteAreaPainter::HoverLineStrip(double x, int height) {
    // The line is one pixel wide, anti-aliased over the pixels either side of x.
    return {static_cast<int>(std::floor(x)) - 2, 0, 4, height};
}

std::optional<double> NoteAreaPainter::HoverLineX(const NoteAreaView& view, juce::Point<float> position) {
    // An empty clock or key range has no usable scale to convert with.
    if (view.endClock == view.startClock || view.bottom == view.top) return std::nullopt;
    const double x = view.ClockToX(view.PositionToClockPitch(position.x, position.y, true).x);
    if (x > 0.0 && x < view.width) return x;
    return std::nullopt;
}

void NoteAreaPainter::MoveHoverLine(juce::Component& area, std::optional<double> x) const {
    // Compares with the last painted line, not the last requested one. hoverLineX is left alone
    // here, since only Paint knows what reached the screen.
    if (x == hoverLineX) return;
    if (hoverLineX) area.repaint(HoverLineStrip(*hoverLineX, area.getHeight()));
    if (x) area.repaint(HoverLineStrip(*x, area.getHeight()));
}

}  // namespace cantelo
