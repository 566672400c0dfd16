/*
 * Builds a mark strip over a small song and drives it with mouse events sent through the window's
 * peer, so that JUCE's own hit testing, dragging and click counting take part. The recording track
 * notes each mark edit and passes it on to the real one. The fixture listens to the panel and
 * keeps the selections it reports. Every event goes through Send, which moves a private clock
 * forward; that clock alone decides whether two presses count as a double click.
 */
#include "app/marks/tests/MarkStripFixture.h"

#include "app/common/ScoreIds.h"

namespace cantelo {

bool MarkRecordingTrack::AddMarks(const std::vector<juce::ValueTree>& marks, bool rederive) {
    // Noted before the edit is tried, so a refused edit counts as well. An empty list has no
    // front() to take a type from, so it is entered as None.
    calls.push_back({marks.empty() ? juce::Identifier("None") : marks.front().getType(), rederive});
    return NWSingerWrapper::AddMarks(marks, rederive);
}

bool MarkRecordingTrack::ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks,
                                     bool rederive) {
    calls.push_back({marks.empty() ? juce::Identifier("None") : marks.front().getType(), rederive});
    return NWSingerWrapper::ChangeMarks(indices, marks, rederive);
}

bool MarkRecordingTrack::DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool rederive) {
    calls.push_back({type, rederive});
    return NWSingerWrapper::DeleteMarks(indices, type, rederive);
}

MarkStripFixture::MarkStripFixture(bool dark, bool tempoSyncOffered, bool tempoSyncOn) : window(kWidth, 200, dark) {
    Score& score = GetScore();
    // The null undo manager keeps the song out of the undo history, so a test starts with no undo
    // steps.
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(7680, 3, 4), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(1920, 100.0), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(7680, 0, 2), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(3840, 7), nullptr);
    // Switched on only after the song is filled, and before the panel begins to listen.
    score.SetChangeNotificationsEnabled(true);
    mainStatus.visibleStartClock = 0;
    mainStatus.visibleEndClock = 30720;
    controlStatus.editTool = ControlPanelStatus::Selection;
    panel = std::make_unique<MusicalSymbolPanel>(track, true, score, 0.0, mainStatus, controlStatus, commands.manager,
                                                 tempoSyncOffered, tempoSyncOn);
    score.addChangeListener(panel.get());
    panel->AddPlayPositionListener(this);
    panel->AddListener(this);
    window.addAndMakeVisible(*panel);
    panel->setBounds(0, 10, kWidth, panel->GetPreferredHeight());
    panel->UpdateAllMarkPositions();
    TestWindow::Pump();
}

MarkStripFixture::~MarkStripFixture() {
    // Menus are closed and their pending messages run while the panel still exists.
    juce::PopupMenu::dismissAllActiveMenus();
    TestWindow::Pump();
    // The score holds a plain pointer to the panel, so the panel must be unregistered before it is
    // destroyed.
    GetScore().removeChangeListener(panel.get());
    window.removeChildComponent(panel.get());
    panel.reset();
}

void MarkStripFixture::SelectedSymbolChanged(std::vector<juce::ValueTree> marks, std::vector<int> indices) {
    reportedMarks.push_back(std::move(marks));
    reportedIndices.push_back(std::move(indices));
}

int MarkStripFixture::LaneX(int tick) const {
    return panel->TickToX(tick) - MarkStripLayout::kTitleWidth;
}

juce::Point<int> MarkStripFixture::OnMark(int lane, int index) {
    const auto& box = panel->GetLane(lane).GetEntries()[static_cast<size_t>(index)].box;
    // Rounds up before adding 1, so that a fractional box edge still gives a point inside: 100.4
    // becomes 102. A y of 12 is the middle of a 24 px lane.
    return {static_cast<int>(std::ceil(box.getX())) + 1, 12};
}

std::vector<int> MarkStripFixture::Clocks(const EventTrack& eventTrack) const {
    std::vector<int> clocks;
    for (const auto& event : eventTrack.tree) clocks.push_back(static_cast<int>(event[ScoreIds::Clock]));
    return clocks;
}

std::vector<int> MarkStripFixture::Selected(int lane) {
    return panel->GetLane(lane).GetSelectedMarks().first;
}

void MarkStripFixture::Send(juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods) {
    // The peer expects positions in the window, not in the target component.
    const juce::Point<float> inPeer = window.getLocalPoint(&target, at).toFloat();
    time += 20;
    // Code that asks JUCE for the current modifiers, instead of reading the event, must see the
    // same keys.
    juce::ModifierKeys::currentModifiers = mods;
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                       juce::MouseInputSource::defaultPressure,
                                       juce::MouseInputSource::defaultOrientation, time);
}

void MarkStripFixture::Press(juce::Component& target, juce::Point<int> at, juce::ModifierKeys keys, bool right) {
    // First moves the mouse there with no button down, so that the press arrives at a component
    // the mouse has already entered.
    Send(target, at, keys.withoutMouseButtons());
    Send(target, at,
         keys.withFlags(right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier));
}

void MarkStripFixture::Drag(juce::Component& target, juce::Point<int> at, juce::ModifierKeys keys) {
    Send(target, at, keys.withFlags(juce::ModifierKeys::leftButtonModifier));
}

void MarkStripFixture::Release(juce::Component& target, juce::Point<int> at, juce::ModifierKeys keys) {
    // With no button down beforehand this is a plain mouse move, which is how a test hovers.
    Send(target, at, keys.withoutMouseButtons());
}

void MarkStripFixture::Click(juce::Component& target, juce::Point<int> at, juce::ModifierKeys keys, bool right) {
    Pause();
    Press(target, at, keys, right);
    Send(target, at, keys.withoutMouseButtons());
}

void MarkStripFixture::DoubleClick(juce::Component& target, juce::Point<int> at) {
    // The pause of 2000 ms parts this from earlier clicks. Within it the two presses are three
    // events of 20 ms apart, 60 ms in all, which counts as a double click.
    Pause();
    Press(target, at);
    Release(target, at);
    Press(target, at);
    Release(target, at);
}

}  // namespace cantelo
