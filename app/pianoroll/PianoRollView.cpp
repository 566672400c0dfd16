/*
 * Builds the piano roll from a key column and three stacked layers, and connects them for the
 * view's lifetime. The constructor registers the background with the control status, the other
 * tracks' panel with the notes map and the note area with the keys; the destructor undoes this
 * before freeing the parts. Both SetRecommendedRange and ViewChanged only pass the change on to
 * the parts.
 */
#include "app/pianoroll/PianoRollView.h"

#include "app/editorstate/ControlPanelStatus.h"
#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

PianoRollView::PianoRollView(NWSingerWrapper& track, const Score& score, ControlPanelStatus& controlStatus,
                             MainPanelStatus& view, juce::ApplicationCommandManager& commands,
                             juce::MidiKeyboardState& keyboard, std::shared_ptr<AllTrackNotesMap>& notesMapHolder,
                             bool editable)
    : control(controlStatus), notesMap(notesMapHolder) {
    keys = std::make_unique<PianoKeys>(true, &view);
    background = std::make_unique<PianoRollBackground>(score, &view, control.QuantizeTicks());
    others = std::make_unique<OtherTrackNotesPanel>(&notesMap, &view, track.GetTrackId());
    area = std::make_unique<NoteLabelSequence>(track, score, editable, 0.0, control, view, commands, keyboard, false);
    if (notesMap != nullptr) notesMap->AddListener(others.get());
    control.addListener(background.get());
    keys->addListener(area.get());
    keys->FollowPointerOver(&roll);

    addAndMakeVisible(*keys);
    addAndMakeVisible(roll);
    // Later children are painted over earlier ones, so this order puts the note area on top.
    roll.addAndMakeVisible(*background);
    roll.addAndMakeVisible(*others);
    roll.addAndMakeVisible(*area);
}

PianoRollView::~PianoRollView() {
    // Everything is detached while both ends still exist; the control status outlives this view
    // and would otherwise keep a pointer to a deleted background.
    keys->FollowPointerOver(nullptr);
    if (notesMap != nullptr) notesMap->RemoveListener(others.get());
    control.removeListener(background.get());
    keys->removeListener(area.get());
    area.reset();
    others.reset();
    background.reset();
    keys.reset();
}

void PianoRollView::SetRecommendedRange(juce::Range<int> range) {
    keys->SetRecommendedRange(range);
    background->SetRecommendedRange(range);
}

void PianoRollView::ViewChanged() {
    area->UpdateLayout();
    keys->repaint();
    roll.repaint();
}

void PianoRollView::resized() {
    auto bounds = getLocalBounds();
    // removeFromLeft also shrinks bounds: a width of 890 leaves the roll 800 pixels starting at x
    // = 90.
    keys->setBounds(bounds.removeFromLeft(kKeysWidth));
    roll.setBounds(bounds);
    for (juce::Component* layer : roll.getChildren()) layer->setBounds(roll.getLocalBounds());
}

}  // namespace cantelo
