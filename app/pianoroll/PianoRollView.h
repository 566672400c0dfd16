#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/document/AllTrackNotesMap.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/OtherTrackNotesPanel.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/pianoroll/PianoRollBackground.h"

namespace cantelo {

class ControlPanelStatus;
class MainPanelStatus;
class Score;

// The piano roll of one song track put together: the keys on the left, and in the
// roll area the background, the other tracks' notes over it and the note area on
// top, all reading one view status. The keys name the pitch under the pointer over
// the whole roll and preview through the note area.
class PianoRollView : public juce::Component {
public:
    static constexpr int kKeysWidth = 90;

    // Everything given is the owner's and must outlive the view; the notes map holder
    // may hold no map.
    PianoRollView(NWSingerWrapper& track, const Score& score, ControlPanelStatus& control, MainPanelStatus& view,
                  juce::ApplicationCommandManager& commands, juce::MidiKeyboardState& keyboard,
                  std::shared_ptr<AllTrackNotesMap>& notesMap, bool editable = true);
    ~PianoRollView() override;

    // The voice's recommended range on the keys and the background.
    void SetRecommendedRange(juce::Range<int> range);
    // After the view status changed: the note area lays its notes out again and every
    // layer repaints.
    void ViewChanged();

    PianoKeys& GetKeys() { return *keys; }
    PianoRollBackground& GetBackground() { return *background; }
    OtherTrackNotesPanel& GetOtherTracks() { return *others; }
    NoteLabelSequence& GetNoteArea() { return *area; }
    // The area right of the keys that holds the three layers.
    juce::Component& GetRoll() { return roll; }

    void resized() override;

private:
    ControlPanelStatus& control;
    std::shared_ptr<AllTrackNotesMap>& notesMap;
    juce::Component roll;
    std::unique_ptr<PianoKeys> keys;
    std::unique_ptr<PianoRollBackground> background;
    std::unique_ptr<OtherTrackNotesPanel> others;
    std::unique_ptr<NoteLabelSequence> area;

    JUCE_DECLARE_NON_COPYABLE(PianoRollView)
};

}  // namespace cantelo
