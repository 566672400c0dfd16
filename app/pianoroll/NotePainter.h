#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

#include "app/pianoroll/ExpressionBadges.h"
#include "app/editorstate/NoteEntry.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/pianoroll/NoteAreaView.h"
#include "app/pianoroll/NotePaintFacts.h"

namespace cantelo {

// What one paint of the note area reads. Colours come from the component (its
// look-and-feel's palette and the label text colour).
struct NotePaintScene {
    const juce::Component& component;
    const NoteAreaView& view;
    const std::vector<NoteEntry>& entries;
    const std::vector<std::vector<ExpressionBadge>>& badges;
    const std::map<juce::String, std::unique_ptr<juce::Drawable>>& icons;
    // Note indices of the visible bars, ascending.
    const std::vector<int>& visible;
    const std::vector<int>& notesToErase;
    const SelectedNoteInfo& selection;
    bool enabled;
    bool backgroundFollowsKey;
    // Same pixels for less work where thousands of notes crowd (see ShapeClip and
    // TextLineSetter); off draws every shape and text straight through juce::Graphics.
    bool shortcuts = true;
    // The entries' facts gathered with them (with the shortcuts only); where missing or
    // not one per entry, each pass looks them up in the notes.
    const std::vector<NotePaintFacts>* facts = nullptr;
};

// The drawing steps of the note area, each testing its shapes against the
// component's bounds before drawing.
namespace NotePainter {

void DrawSlurs(juce::Graphics& g, const NotePaintScene& scene);
void DrawArticulationMarks(juce::Graphics& g, const NotePaintScene& scene);
void DrawPhonemeTexts(juce::Graphics& g, const NotePaintScene& scene);
void DrawExpressionBadges(juce::Graphics& g, const NotePaintScene& scene);
// One badge's icon fitted into the area at an opacity. Below full opacity the icon is
// drawn through a transparency layer as large as the clip, so the clip is first cut
// down to the icon: the same pixels at a fraction of the cost.
void DrawBadgeIcon(juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<float> area, float opacity);
// The bars with their lyrics, and while the selection is dragged its ghost at the
// old place and the bars at the new one.
void DrawNotes(juce::Graphics& g, const NotePaintScene& scene);
// The note being drawn with the draw tool; nothing for an invalid tree.
void DrawPendingNote(juce::Graphics& g, const NotePaintScene& scene, const juce::ValueTree& pendingNote);
// A band between two (tick, key value) corners.
void DrawRubberBand(juce::Graphics& g, const NotePaintScene& scene, juce::Point<double> from, juce::Point<double> to);

// Where a bar is drawn while the selection is dragged by delta (ticks, semitones).
juce::Rectangle<double> DraggedBounds(const juce::Rectangle<double>& bounds, SelectedNoteInfo::DragKind dragKind,
                                      juce::Point<int> delta, const NoteAreaView& view);

}  // namespace NotePainter

}  // namespace cantelo
