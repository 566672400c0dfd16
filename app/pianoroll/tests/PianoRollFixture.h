#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/document/AllTrackNotesMap.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/pianoroll/OtherTrackNotesPanel.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/pianoroll/PianoRollBackground.h"
#include "app/pianoroll/PianoRollView.h"
#include "app/pianoroll/tests/NoteAreaFixture.h"
#include "app/pianoroll/tests/RollSong.h"
#include "app/singer/Singer.h"


namespace cantelo {

// The whole piano roll of a song track (PianoRollView) in a window of realistic
// size, with the batch lyric panel on the right once its command opens it. The window stands in for the editor's command table, so that the
// context menu's command items are named, enabled and carried out as in the program.
class PianoRollWindow : public juce::Component,
                        public juce::ApplicationCommandTarget,
                        public juce::ChangeListener {
public:
    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 900;
    static constexpr int kKeysWidth = PianoRollView::kKeysWidth;
    static constexpr int kLyricPanelWidth = 400;
    // The other track's steady tempo.
    static constexpr double kOtherTempo = 60.0;
    static const juce::Range<int> kRecommendedRange;
    // The singing expressions the voice offers.
    static const juce::StringArray kVoiceExpressions;

    explicit PianoRollWindow(bool dark);
    ~PianoRollWindow() override;

    void paint(juce::Graphics& g) override { g.fillAll(findColour(LookAndFeel_NW::Background)); }
    void resized() override;

    // What the main panel does when it scrolls or zooms: the shared status changes, the
    // note area lays its notes out again and every layer repaints.
    void SetView(int startClock, int endClock, double top, double bottom);
    void ScrollBy(double clockDelta, double verticalDelta);

    // Runs the message loop a while, so that posted messages and repaints arrive.
    static void Pump(int milliseconds = 30);

    // Mouse events through the window's peer, in the target's pixels.
    void Move(juce::Component& target, juce::Point<float> at);
    void Press(juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons);
    void Release(juce::Component& target, juce::Point<float> at);
    void RightClick(juce::Component& target, juce::Point<float> at);
    void LeftClick(juce::Component& target, juce::Point<float> at);
    void DoubleClick(juce::Component& target, juce::Point<float> at);

    juce::Image Snapshot() { return createComponentSnapshot(getLocalBounds(), true, 1.0f); }
    // The window's picture with every open menu painted in where it opened.
    juce::Image SnapshotWithMenus(bool* anyMenu = nullptr);

    // The harmony the other track sings: a diatonic third below the longer notes.
    static std::vector<SongNote> Harmony();

    // juce::ApplicationCommandTarget: the context menu's commands.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

    // The note area's selection changed: the batch lyric panel's start text follows.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void ShowLyricPanel();
    bool IsLyricPanelShown() const { return lyrics != nullptr && lyrics->isVisible(); }

    LookAndFeel_NW look;
    std::shared_ptr<AllTrackNotesMap> notesMap = AllTrackNotesMap::GetShared();
    Singer own;
    Singer other;
    ControlPanelStatus control;
    MainPanelStatus view;
    juce::ApplicationCommandManager commands;
    juce::MidiKeyboardState keyboard;
    std::unique_ptr<PianoRollView> pianoRoll;
    // The roll's parts.
    juce::Component* roll = nullptr;
    PianoKeys* keys = nullptr;
    PianoRollBackground* background = nullptr;
    OtherTrackNotesPanel* others = nullptr;
    NoteLabelSequence* area = nullptr;
    std::unique_ptr<LyricEditorComponent> lyrics;
    juce::Array<juce::CommandID> performed;

private:
    void Send(juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods);
    void UpdateLyricPanelStart();
    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace cantelo
