/*
 * Keeps a per-track snapshot of the shared note map and turns it into bars laid out in the own
 * track's ticks. The constructor takes the first snapshot and NotesChanged replaces it on the
 * message thread, so paint reads just the stored copy and needs no lock. Painting depends on the
 * own track being in that snapshot with a tempo tree, because ClocksInOwnTempo converts other
 * tracks' positions through it. The visible tick and pitch ranges are read from the view status at
 * paint time.
 */
#include "app/pianoroll/OtherTrackNotesPanel.h"

#include <algorithm>
#include <cmath>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

namespace {

// Beyond this many ticks per pixel the bars would be too short to tell apart.
constexpr int kMostTicksPerPixel = 40;
constexpr float kBarHeight = 5.0f;
constexpr int kSemitonesToMidi = 12;
// Stands in for notes above the axis's highest note; the shown-key test in paint then decides
// whether a bar appears.
constexpr int kOffRollNote = 127;

}  // namespace

OtherTrackNotesPanel::OtherTrackNotesPanel(const std::shared_ptr<AllTrackNotesMap>* notesMapHolder,
                                           const MainPanelStatus* viewStatus, const juce::Uuid& ownTrackId)
    : notesMapHolder(notesMapHolder), viewStatus(viewStatus), ownTrackId(ownTrackId) {
    setAccessible(false);
    if (notesMapHolder != nullptr && *notesMapHolder != nullptr) notesSnapshot = (*notesMapHolder)->GetSnapshot();
}

OtherTrackNotesPanel::~OtherTrackNotesPanel() = default;

void OtherTrackNotesPanel::NotesChanged(const juce::Uuid& track) {
    // The map tells its listeners on the thread that changed it; the snapshot and the
    // painting belong to the message thread.
    if (!juce::MessageManager::existsAndIsCurrentThread()) {
        // The panel may be deleted before the queued call runs; the safe pointer is then null and
        // the call does nothing.
        juce::Component::SafePointer<OtherTrackNotesPanel> self(this);
        juce::MessageManager::callAsync([self, track] {
            if (self != nullptr) self->NotesChanged(track);
        });
        return;
    }
    // The holder is read again at each change, so a map put in its place later is picked up. With
    // no map the old snapshot stays.
    if (notesMapHolder != nullptr && *notesMapHolder != nullptr) {
        auto snapshot = (*notesMapHolder)->GetSnapshot();
        notesSnapshot.swap(snapshot);
    }
    repaint();
}

juce::Range<int> OtherTrackNotesPanel::ClocksInOwnTempo(int clock, int duration, const juce::ValueTree& noteTempo,
                                                        const juce::ValueTree& ownTempo) {
    // Start and end are converted separately because either tempo may change within the note. Two
    // beats at 120 bpm last one second, which is one beat where the own track runs at 60 bpm.
    const int start = CommonUtilities::SecondsToTickInTempoTree(
        CommonUtilities::TickToSecondsInTempoTree(clock, noteTempo), ownTempo);
    const int end = CommonUtilities::SecondsToTickInTempoTree(
        CommonUtilities::TickToSecondsInTempoTree(clock + duration, noteTempo), ownTempo);
    return {start, end};
}

void OtherTrackNotesPanel::paint(juce::Graphics& g) {
    if (viewStatus == nullptr) return;
    const int start = viewStatus->visibleStartClock;
    const int end = viewStatus->visibleEndClock;
    // An empty range would make xOf divide by zero. At 40 ticks per pixel a panel 100 pixels wide
    // draws up to 4000 visible ticks and nothing at 4001; the 64-bit product cannot overflow.
    if (end <= start || static_cast<juce::int64>(getWidth()) * kMostTicksPerPixel < end - start) return;
    const auto own = notesSnapshot.find(ownTrackId);
    if (own == notesSnapshot.end()) return;
    const juce::ValueTree ownTempo = own->second.getChildWithName(ScoreIds::Tempo);
    if (!ownTempo.isValid()) return;

    const PitchAxis axis(viewStatus->visibleTop, viewStatus->visibleBottom, getHeight());
    const double rowHeight = axis.RowHeight();
    const double width = getWidth();
    // With 1000 to 3000 visible over 400 pixels, clock 1500 lands at 500 * 400 / 2000 = 100. The
    // double width keeps the division fractional.
    const auto xOf = [&](int clock) { return (clock - start) * width / (end - start); };
    const juce::Colour outline = findColour(LookAndFeel_NW::Outline);

    int position = -1;
    for (const auto& [track, entry] : notesSnapshot) {
        // Counted before any track is skipped, so the own track and tracks without a score or
        // tempo still use up a colour position.
        ++position;
        if (track == ownTrackId) continue;
        const juce::Colour colour = findColour(LookAndFeel_NW::GetOtherTrackColourId(position));
        const juce::ValueTree score = entry.getChildWithName(ScoreIds::Score);
        const juce::ValueTree tempo = entry.getChildWithName(ScoreIds::Tempo);
        if (!score.isValid() || !tempo.isValid()) continue;

        for (const juce::ValueTree& note : score) {
            const juce::Range<int> clocks =
                ClocksInOwnTempo(note[ScoreIds::Clock], note[ScoreIds::Duration], tempo, ownTempo);
            // A note that ends exactly at the left edge or starts exactly at the right one is left
            // out.
            if (!(start < clocks.getEnd() && clocks.getStart() < end)) continue;
            const int noteNumber = CommonUtilities::GetNoteNumber(note);
            const int midiNote = noteNumber > PitchAxis::kHighestNote ? kOffRollNote : noteNumber + kSemitonesToMidi;
            if (!axis.IsShownKey(midiNote)) continue;

            const double startX = xOf(clocks.getStart());
            const double endX = xOf(clocks.getEnd());
            const float left = static_cast<float>(std::min(startX, endX));
            const float barWidth = static_cast<float>(std::abs(startX - endX));
            // Centres the bar in its row: a row 15 pixels high leaves 5 above and 5 below.
            const float y = static_cast<float>(axis.RowTop(midiNote) + (rowHeight - kBarHeight) / 2.0);
            g.setColour(outline);
            g.fillRect(juce::Rectangle<float>(left, y, barWidth, kBarHeight));
            g.setColour(colour);
            // The track colour goes half a pixel inside the outline, so a bar 10 wide gets a 9 by
            // 4 filling. Bars up to one pixel wide keep just the outline.
            g.fillRect(
                juce::Rectangle<float>(left + 0.5f, y + 0.5f, std::max(barWidth - 1.0f, 0.0f), kBarHeight - 1.0f));
        }
    }
}

}  // namespace cantelo
