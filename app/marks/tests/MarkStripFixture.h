#pragma once

#include <vector>

#include "app/document/Clipboard.h"
#include "app/editorbase/tests/SongEditorCommandTarget.h"
#include "app/marks/MusicalSymbolPanel.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

// A song track that records the lyric flag of every mark edit it is asked for.
class MarkRecordingTrack : public NWSingerWrapper {
public:
    MarkRecordingTrack() : NWSingerWrapper(false, nullptr, nullptr, nullptr, nullptr) {}
    bool AddMarks(const std::vector<juce::ValueTree>& marks, bool rederive) override;
    bool ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                     bool rederive) override;
    bool DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool rederive) override;

    struct Call {
        juce::Identifier type;
        bool rederive;
    };
    std::vector<Call> calls;
};

// The strip over a test song in a window of the test display, driven by mouse events
// with modifier keys, and what its listeners heard.
//
// The song: 4/4, then 3/4 from measure 3 (tick 7680); tempo 120 at 0 and 100 at 1920;
// C major at 0 and D major at 7680; dynamics N at 0 and f at 3840. The view shows
// ticks 0 to 30720 over the lanes' 1522 px; the grid is 1/16 (240 ticks).
class MarkStripFixture : public PlayPositionListener, public MusicalSymbolPanel::Listener {
public:
    static constexpr int kWidth = 1600;

    explicit MarkStripFixture(bool dark = true, bool tempoSyncOffered = false, bool tempoSyncOn = false);
    ~MarkStripFixture() override;

    void PlayPositionRequested(double seconds) override { positions.push_back(seconds); }
    void SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) override;

    Score& GetScore() { return track.GetScore(); }
    juce::UndoManager& Undo() { return track.GetUndoManager(); }
    SubMusicalSymbolPanel& Lane(int index) { return panel->GetLane(index); }
    // The x, in the lane, one pixel inside the box of its mark.
    juce::Point<int> OnMark(int lane, int index);
    // The x, in the lane, of the tick.
    int LaneX(int tick) const;
    std::vector<int> Clocks(const EventTrack& eventTrack) const;
    std::vector<int> Selected(int lane);

    // Mouse events as the windowing system sends them; a pause between clicks keeps
    // them from counting as a double click.
    void Press(juce::Component& target, juce::Point<int> at, juce::ModifierKeys keys = {}, bool right = false);
    void Drag(juce::Component& target, juce::Point<int> at, juce::ModifierKeys keys = {});
    void Release(juce::Component& target, juce::Point<int> at, juce::ModifierKeys keys = {});
    void Click(juce::Component& target, juce::Point<int> at, juce::ModifierKeys keys = {}, bool right = false);
    void DoubleClick(juce::Component& target, juce::Point<int> at);
    void Pause() { time += 2000; }
    // Runs the message loop until posted change messages have arrived.
    static void Settle() { TestWindow::Pump(60); }

    TestWindow window;
    SongEditorCommandTarget commands;
    MarkRecordingTrack track;
    MainPanelStatus mainStatus;
    ControlPanelStatus controlStatus;
    juce::SharedResourcePointer<Clipboard> clipboard;
    std::unique_ptr<MusicalSymbolPanel> panel;
    std::vector<double> positions;
    std::vector<std::vector<int>> reportedIndices;
    std::vector<std::vector<juce::ValueTree>> reportedMarks;

private:
    void Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods);
    juce::int64 time = juce::Time::currentTimeMillis();
};

}  // namespace cantelo
