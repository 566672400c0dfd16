/*
 * Builds a piano roll window on the desktop, over two singers with fake engines, and drives it
 * with synthetic mouse events, commands and view changes. The constructor fills both scores, sets
 * the shared view and control state, and only then creates the roll that works from that state.
 * Mouse helpers funnel through one sender that advances a private clock, so click spacing does not
 * depend on how fast a test runs. Commands are recorded as they arrive, and a few are acted on
 * here. Changes reported by the note area refresh the lyric panel once it has been created.
 */
#include "app/pianoroll/tests/PianoRollFixture.h"

#include <algorithm>

#include "app/common/CommonUtilities.h"
#include "app/common/ScoreIds.h"
#include "app/document/KeyTrack.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/pianoroll/NoteContextMenu.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

namespace {

constexpr int kC4 = 60, kD4 = 62, kD5 = 74;

// The cast is unchecked, so the singer must have been built with a FakeSingerEngine, as both
// members are. The engine keeps a bare pointer to the singer's own score.
void MakeTrack(Singer& singer) {
    static_cast<FakeSingerEngine&>(singer.GetEngine()).score = &singer.GetScore();
}

// The MIDI note a diatonic third below a note of the scale on the tonic.
int ThirdBelow(int midi, int tonic) {
    static const int kMajorScale[] = {0, 2, 4, 5, 7, 9, 11};
    // The second remainder keeps the class in 0 to 11 for notes below the tonic: 61 on tonic 62
    // gives -1, then 11.
    const int pitchClass = ((midi - tonic) % 12 + 12) % 12;
    const int* found = std::find(std::begin(kMajorScale), std::end(kMajorScale), pitchClass);
    const int degree = static_cast<int>(found - std::begin(kMajorScale));
    // Five degrees up modulo seven is two degrees down. E (64) on tonic 60 has degree 2, so below
    // is 0, the interval is 4 and the result 60.
    const int below = (degree + 5) % 7;
    int interval = pitchClass - kMajorScale[below];
    // The lower note lies in the octave beneath when the degree wraps: 60 on tonic 60 gives 0 - 9
    // = -9, then 3, so the result is 57.
    if (interval <= 0) interval += 12;
    return midi - interval;
}

}  // namespace

const juce::Range<int> PianoRollWindow::kRecommendedRange{kC4, kD5};
const juce::StringArray PianoRollWindow::kVoiceExpressions{"Falsetto", "Soft"};

// Notes shorter than two eighths get no accompaniment. The tonic follows each note's start, D from
// kDMajorClock on and C before it, and the copies drop the melody's slur and expression.
std::vector<SongNote> PianoRollWindow::Harmony() {
    std::vector<SongNote> harmony;
    for (const SongNote& n : RollSong()) {
        if (n.eighths < 2) continue;
        SongNote third = n;
        third.midi = ThirdBelow(n.midi, n.startEighth * kEighth >= kDMajorClock ? kD4 : kC4);
        third.slur = 0;
        third.expression = nullptr;
        harmony.push_back(third);
    }
    return harmony;
}

PianoRollWindow::PianoRollWindow(bool dark)
    : look(dark),
      own(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()),
      other(1, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()) {
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    // Typefaces are cached for the whole process, so ones resolved under an earlier window's look
    // could otherwise be reused here.
    juce::Typeface::clearTypefaceCache();
    setLookAndFeel(&look);
    SongTrackTesting::UseStandInVoices();
    MakeTrack(own);
    MakeTrack(other);

    // This track: the song with its key and time-signature changes, and a voice.
    Score& score = own.GetScore();
    score.SetChangeNotificationsEnabled(true);
    FillWithRollSong(score);
    // These expectations do not stop construction; a failure is reported and the window is still
    // built.
    EXPECT_TRUE(own.SetVoice(SongTrackTesting::MakeVoice("Roll")));
    EXPECT_TRUE(own.SyncScoreToEngine());
    // Filling the song must not count as something a test can undo.
    own.GetUndoManager().clearUndoHistory();

    // The other track sings the harmony at its own steady tempo: each note at the real
    // time of the melody note it accompanies, across this track's slowing down.
    Score& otherScore = other.GetScore();
    // The tempo has to be in place before the conversions below, which read the other track's
    // tempo tree.
    otherScore.tempoTrack->Replace(0, TempoTrack::MakeEvent(0, kOtherTempo), nullptr);
    const juce::ValueTree& ownTempo = score.tempoTrack->tree;
    const juce::ValueTree& otherTempo = otherScore.tempoTrack->tree;
    const auto inOtherTicks = [&](int eighths) {
        return CommonUtilities::SecondsToTickInTempoTree(
            CommonUtilities::TickToSecondsInTempoTree(eighths * kEighth, ownTempo), otherTempo);
    };
    for (const SongNote& n : Harmony()) {
        juce::ValueTree note = MakeRollSongNote(n);
        const int start = inOtherTicks(n.startEighth);
        note.setProperty(ScoreIds::Clock, start, nullptr);
        // The end is converted by itself and the start subtracted, because a tempo change inside
        // the note makes its length depend on where it lies.
        note.setProperty(ScoreIds::Duration, inOtherTicks(n.startEighth + n.eighths) - start, nullptr);
        otherScore.noteTrack.Add(note, nullptr);
    }
    own.PublishNotes();
    other.PublishNotes();

    control.editTool = ControlPanelStatus::Selection;
    control.SetQuantize(5);  // eighths
    view.visibleStartClock = 0;
    view.visibleEndClock = 24000;
    view.visibleTop = -0.18;
    view.visibleBottom = 0.12;

    // Registration calls getCommandInfo for each listed command, which reads control.editTool, so
    // the tool is set beforehand.
    commands.registerAllCommandsForTarget(this);
    commands.setFirstCommandTarget(this);

    // The raw pointers taken below refer to parts of this view and are valid only until pianoRoll
    // is reset.
    pianoRoll = std::make_unique<PianoRollView>(own, score, control, view, commands, keyboard, notesMap);
    roll = &pianoRoll->GetRoll();
    keys = &pianoRoll->GetKeys();
    background = &pianoRoll->GetBackground();
    others = &pianoRoll->GetOtherTracks();
    area = &pianoRoll->GetNoteArea();
    area->addChangeListener(this);
    area->onScrollRequest = [this](double clockDelta, double verticalDelta) { ScrollBy(clockDelta, verticalDelta); };
    std::vector<SpecialSymbolInformation> expressions;
    for (const juce::String& name : kVoiceExpressions) {
        SpecialSymbolInformation symbol;
        symbol.displayName = name;
        symbol.symbols.add(name);
        expressions.push_back(symbol);
    }
    area->SetSpecialSymbols(expressions);
    pianoRoll->SetRecommendedRange(kRecommendedRange);
    addAndMakeVisible(*pianoRoll);

    setOpaque(true);
    setBounds(0, 20, kWidth, kHeight);  // fits a test display 1600 pixels wide
    // This creates the native window, which the focus call below needs for its handle and Send
    // needs for its peer.
    addToDesktop(0);
    setVisible(true);
    Pump();
    VirtualDisplay::Get().Focus(getWindowHandle(), [] { Pump(10); });
    Pump();
}

// Menus are dismissed and messages pumped while everything they may refer to still exists. The
// lyric panel goes before the roll because its callback uses area. The look is detached last,
// before the member itself is destroyed.
PianoRollWindow::~PianoRollWindow() {
    juce::PopupMenu::dismissAllActiveMenus();
    Pump(20);
    area->removeChangeListener(this);
    commands.setFirstCommandTarget(nullptr);
    lyrics.reset();
    pianoRoll.reset();
    removeFromDesktop();
    setLookAndFeel(nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

void PianoRollWindow::resized() {
    auto bounds = getLocalBounds();
    // The panel takes its strip from the right first; the roll gets what remains.
    if (IsLyricPanelShown()) lyrics->setBounds(bounds.removeFromRight(kLyricPanelWidth));
    if (pianoRoll != nullptr) pianoRoll->setBounds(bounds);
}

void PianoRollWindow::SetView(int startClock, int endClock, double top, double bottom) {
    view.visibleStartClock = startClock;
    view.visibleEndClock = endClock;
    view.visibleTop = top;
    view.visibleBottom = bottom;
    pianoRoll->ViewChanged();
}

void PianoRollWindow::ScrollBy(double clockDelta, double verticalDelta) {
    // Both ends move by the same rounded amount, so repeated scrolling never changes the visible
    // length: a delta of 10.4 turns 0 to 24000 into 10 to 24010.
    SetView(view.visibleStartClock + juce::roundToInt(clockDelta), view.visibleEndClock + juce::roundToInt(clockDelta),
            view.visibleTop + verticalDelta, view.visibleBottom + verticalDelta);
}

void PianoRollWindow::Pump(int milliseconds) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

// The position is converted to this window's coordinates, which are the peer's as the window
// itself is on the desktop. Each event comes 20 ms after the last.
void PianoRollWindow::Send(juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods) {
    const juce::Point<float> inPeer = getLocalPoint(&target, at);
    time += 20;
    juce::ModifierKeys::currentModifiers = mods;
    getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
}

void PianoRollWindow::Move(juce::Component& target, juce::Point<float> at) {
    juce::Desktop::setMousePosition(target.localPointToGlobal(at).roundToInt());
    Send(target, at, {});
}

// The buttons stay down until Release; a Send with the same buttons in between acts as a drag.
void PianoRollWindow::Press(juce::Component& target, juce::Point<float> at, juce::ModifierKeys buttons) {
    Send(target, at, buttons);
}

void PianoRollWindow::Release(juce::Component& target, juce::Point<float> at) {
    Send(target, at, {});
    time += 400;  // the next press is not a double-click
}

void PianoRollWindow::RightClick(juce::Component& target, juce::Point<float> at) {
    Move(target, at);
    Press(target, at, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    Release(target, at);
}

void PianoRollWindow::LeftClick(juce::Component& target, juce::Point<float> at) {
    Move(target, at);
    Press(target, at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Release(target, at);
}

// Sends directly instead of through Release, whose extra 400 ms would separate the clicks. Here
// the two presses are 40 ms apart.
void PianoRollWindow::DoubleClick(juce::Component& target, juce::Point<float> at) {
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    Move(target, at);
    Send(target, at, left);
    Send(target, at, {});
    Send(target, at, left);
    Send(target, at, {});
    time += 400;
}

// Menus are desktop windows of their own, so a snapshot of this window lacks them. Every other
// showing desktop component is drawn at its screen offset from this window and counts as a menu;
// parts beyond the picture are cut off.
juce::Image PianoRollWindow::SnapshotWithMenus(bool* anyMenu) {
    juce::Image picture = Snapshot();
    bool any = false;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i) {
        juce::Component* c = desktop.getComponent(i);
        if (c == this || !c->isShowing()) continue;
        juce::Graphics g(picture);
        g.drawImageAt(c->createComponentSnapshot(c->getLocalBounds()), c->getScreenX() - getScreenX(),
                      c->getScreenY() - getScreenY());
        any = true;
    }
    if (anyMenu != nullptr) *anyMenu = any;
    return picture;
}

void PianoRollWindow::getAllCommands(juce::Array<juce::CommandID>& ids) {
    using namespace SongEditorCommandIDs;
    ids.addArray({SetSlur, BatchLyricEntry, Quantize, Property, InsertMeasure, InsertMeasures, EditScore, EditTiming,
                  EditVolume, EditPitch, EditVibrato, EditAlphaDetails, EditHuskiness, SelectionTool,
                  BulkSelectionTool, DrawTool, LineTool, EraserTool, SplitAndJoinTool, UnsetSlur, PasteOnlyLyrics,
                  DeleteMeasure, DeleteMeasures, ResetPhoneme, Delete, Cut, Copy, Paste, SelectAll});
}

void PianoRollWindow::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) {
    const juce::String name = NoteContextMenu::ShortNameOf(id);
    info.setInfo(name, name, "Piano roll", 0);
    // Tools are matched by offset from SelectionTool, so the command IDs must run in the same
    // order as the ControlPanelStatus tools. Offsets outside the range belong to other commands.
    const int tool = id - SongEditorCommandIDs::SelectionTool;
    if (tool >= 0 && tool <= ControlPanelStatus::SplitAndJoin) info.setTicked(control.editTool == tool);
    if (id == SongEditorCommandIDs::EditScore) info.setTicked(true);
}

// Every command is recorded, even one not acted on here, and returning true tells the command
// manager it was handled.
bool PianoRollWindow::perform(const InvocationInfo& info) {
    performed.add(info.commandID);
    const int tool = info.commandID - SongEditorCommandIDs::SelectionTool;
    if (tool >= 0 && tool <= ControlPanelStatus::SplitAndJoin) control.editTool = tool;
    switch (info.commandID) {
        case SongEditorCommandIDs::BatchLyricEntry: ShowLyricPanel(); break;
        case SongEditorCommandIDs::SelectAll: area->SelectAll(); break;
        case SongEditorCommandIDs::Delete: area->Delete(); break;
        default: break;  // the note area carries out its own commands as it hears of them
    }
    return true;
}

void PianoRollWindow::ShowLyricPanel() {
    if (lyrics == nullptr) {
        lyrics = std::make_unique<LyricEditorComponent>(
            1, false, static_cast<SingerConstants::VoiceLanguageID>(own.GetVoiceLanguage()), own.GetVoiceLanguages());
        lyrics->onUpdate = [this](const juce::StringArray& list, std::uint64_t code) {
            area->SetLyrics(list, static_cast<int>(code));
        };
        // Added hidden, so that the panel first appears with its start text already set.
        addChildComponent(*lyrics);
    }
    UpdateLyricPanelStart();
    lyrics->setVisible(true);
    // Showing a child does not resize its parent, so the layout is redone by hand.
    resized();
}

void PianoRollWindow::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == area && lyrics != nullptr) UpdateLyricPanelStart();
}

// Needs an existing panel. Entry starts at the lowest selected index, or at 0 with no selection:
// with 10 notes and 7 and 4 selected, first is 4 and at most 6 lyrics fit.
void PianoRollWindow::UpdateLyricPanelStart() {
    const auto& selected = area->GetSelection().GetSelectedIndices();
    const int count = static_cast<int>(area->GetNoteEntries().size());
    const int first = selected.empty() ? 0 : *std::min_element(selected.begin(), selected.end());
    lyrics->fromSelected = !selected.empty();
    lyrics->maximumCount = count - first;
    lyrics->UpdateStartText();
}

}  // namespace cantelo
