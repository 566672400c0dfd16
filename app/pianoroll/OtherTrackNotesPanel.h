#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

#include "app/document/AllTrackNotesMap.h"

namespace cantelo {

class MainPanelStatus;

// The notes of the other song tracks, drawn as thin bars in their tracks' colours
// behind the edited notes. Each track's notes are placed by real time through its
// own tempo map and this track's, so tracks with different tempos line up. Paints
// only from a snapshot of the shared map, taken again whenever the map changes.
class OtherTrackNotesPanel : public juce::Component, public AllTrackNotesMap::Listener {
public:
    // The map holder and the view status are the owner's and must outlive the panel;
    // the holder may hold no map. The owner adds and removes the panel as a listener.
    OtherTrackNotesPanel(const std::shared_ptr<AllTrackNotesMap>* notesMapHolder, const MainPanelStatus* viewStatus,
                         const juce::Uuid& ownTrackId);
    ~OtherTrackNotesPanel() override;

    void NotesChanged(const juce::Uuid& track) override;
    void paint(juce::Graphics&) override;

    // Where another track's note lies in this track's ticks: its start and end in real
    // time through its own tempo map, then back into ticks through this track's.
    static juce::Range<int> ClocksInOwnTempo(int clock, int duration, const juce::ValueTree& noteTempo,
                                             const juce::ValueTree& ownTempo);

private:
    const std::shared_ptr<AllTrackNotesMap>* notesMapHolder;
    const MainPanelStatus* viewStatus;
    const juce::Uuid ownTrackId;
    std::map<juce::Uuid, juce::ValueTree> notesSnapshot;

    JUCE_DECLARE_NON_COPYABLE(OtherTrackNotesPanel)
};

}  // namespace cantelo
