#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"
#include "app/editorstate/NoteEntry.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/pianoroll/ExpressionBadges.h"
#include "app/pianoroll/NoteAreaView.h"
#include "app/pianoroll/NotePaintFacts.h"

namespace cantelo {

// The drawing of one note area and what the drawing keeps between paints: the
// notes' expression badges and their icons, and where the screen shows the hover
// line. The area passes its frame in; colours come from the area component.
class NoteAreaPainter {
public:
    // What one paint of the area reads besides the painter's own state.
    struct Frame {
        const juce::Component& area;
        const NoteAreaView& view;
        const std::vector<NoteEntry>& entries;
        const SelectedNoteInfo& selection;
        bool enabled;
    };

    // Where thousands of notes crowd, the same pixels for less work (see NotePainter).
    void SetShortcuts(bool on) { shortcuts = on; }
    void SetBackgroundFollowsKey(bool on) { backgroundFollowsKey = on; }

    // The badges and paint facts of every entry, and the icons again when the text colour
    // changed. Called whenever the entries are gathered again.
    void RefreshLabels(const std::vector<NoteEntry>& entries, const std::vector<SpecialSymbolInformation>& symbols,
                       const juce::String& displayLanguage, juce::Colour iconColour);
    const std::vector<std::vector<ExpressionBadge>>& Badges() const { return badges; }

    // The visible notes with their slurs, marks, phonemes and badges, then the hover
    // line at hoverX.
    void Paint(juce::Graphics& g, const Frame& frame, const std::vector<int>& visible,
               const std::vector<int>& notesToErase, std::optional<double> hoverX);
    // Over the child editors: the note being drawn, and the rubber band between two
    // (tick, key value) corners when there is one.
    void PaintOverlay(juce::Graphics& g, const Frame& frame, const juce::ValueTree& pendingNote,
                      std::optional<std::pair<juce::Point<double>, juce::Point<double>>> band) const;

    // Where the hover line stands for the pointer at a position: the snapped clock's
    // x, or nothing when it falls outside the area.
    static std::optional<double> HoverLineX(const NoteAreaView& view, juce::Point<float> position);
    // Repaints only the strips of the hover line where the screen shows it and where
    // it now belongs.
    void MoveHoverLine(juce::Component& area, std::optional<double> x) const;

private:
    static juce::Rectangle<int> HoverLineStrip(double x, int height);

    std::vector<std::vector<ExpressionBadge>> badges;
    std::vector<NotePaintFacts> facts;
    std::map<juce::String, std::unique_ptr<juce::Drawable>> icons;
    juce::Colour iconColour;
    std::optional<double> hoverLineX;  // where the last paint drew the hover line
    bool shortcuts = true;
    bool backgroundFollowsKey = false;
};

}  // namespace cantelo
