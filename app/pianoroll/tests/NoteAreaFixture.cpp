/*
 * Builds the window that the note-area tests run in and turns test calls into the mouse and key
 * events a user would cause. The constructor fills the track, gives it a voice, stacks the overlay
 * on the note area and puts the window on the desktop with focus. Gestures pass through Send,
 * which converts the position and stamps it with the fixture's own clock, so double-click timing
 * does not depend on how fast the test runs. Releases, double-clicks and keys end by running the
 * message loop, while single presses, drags and moves do not.
 */
#include "app/pianoroll/tests/NoteAreaFixture.h"

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/widgets/tests/VirtualDisplay.h"

namespace cantelo {

namespace {

// Ticks 0-16000 across the window, key values 66-90 from bottom to top (24 rows of
// 33 pixels): note numbers 54-77.
constexpr int kVisibleEnd = 16000;
// The 24 rows span 0.24, so one row is 0.01. The smaller value is the upper edge, where the higher
// keys are.
constexpr double kTop = -0.24;
constexpr double kBottom = 0.0;

// Paired by index with the pitches below. Both tables need 32 entries, because AddTestSong wraps
// its index at 32.
const char* const kLyrics[] = {
    "さ", "く", "ら", "さ", "く", "ら", "や", "よ", "い", "の", "そ", "ら", "は", "み", "わ", "た",
    "す", "か", "ぎ", "り", "か", "す", "み", "か", "く", "も", "か", "あ", "さ", "ひ", "に", "お",
};
const int kPitches[] = {69, 69, 71, 69, 69, 71, 69, 71, 72, 71, 69, 71, 69, 67, 65, 64,
                        64, 62, 60, 62, 64, 65, 64, 62, 60, 62, 64, 65, 67, 69, 71, 72};

}  // namespace

// Places the notes end to end, so note 31 ends at clock 15360. A count above 32 repeats the song
// further on: note 33 starts at 15840 with the lyric and pitch of note 1. The null undo manager
// keeps the notes out of the undo history.
void AddTestSong(NoteTrack& notes, int count) {
    for (int i = 0; i < count; ++i)
        notes.Add(
            NoteTrack::MakeEvent(i * 480, 480, kLyrics[i % 32], kPitches[i % 32], 0, 3, false, false, false, 1, false),
            nullptr);
}

NoteAreaWindow::NoteAreaWindow(bool dark, int notes) : look(dark), track(nullptr, true) {
    juce::LookAndFeel::setDefaultLookAndFeel(&look);
    // Fonts looked up before this look was the default keep their typeface otherwise.
    juce::Typeface::clearTypefaceCache();
    setLookAndFeel(&look);
    track.wrapper.GetScore().SetChangeNotificationsEnabled(true);
    AddTestSong(Notes(), notes);
    EXPECT_TRUE(track.wrapper.SetVoice(SongTrackTesting::MakeVoice("NoteArea")));
    EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
    // Setting up the song must not count as an edit, since tests check canUndo and the number of
    // steps.
    Undo().clearUndoHistory();

    control.editTool = ControlPanelStatus::Selection;
    main.visibleStartClock = 0;
    main.visibleEndClock = kVisibleEnd;
    main.visibleTop = kTop;
    main.visibleBottom = kBottom;
    area = std::make_unique<NoteLabelSequence>(track.wrapper, track.wrapper.GetScore(), true, 0.0, control, main,
                                               commands, keyboard, false);
    overlay = std::make_unique<CollectiveSelectionPanel>(track.wrapper, track.wrapper.GetScore(), true, 0.0, control,
                                                         main, false);
    main.addListener(overlay.get());
    area->SetCollectiveSelectionPanel(overlay.get());
    addAndMakeVisible(*area);
    // Added after the note area, so it lies on top of it.
    addAndMakeVisible(*overlay);
    setOpaque(true);
    // Comes after both panels exist, because resized lays out only those already created.
    setBounds(20, 20, kWidth, kHeight);
    addToDesktop(0);
    setVisible(true);
    Pump();
    // Needs the window handle that addToDesktop provides. Key events go to the focused component,
    // so the window has to hold the focus before a test starts.
    VirtualDisplay::Get().Focus(getWindowHandle(), [] { Pump(10); });
    Pump();
}

NoteAreaWindow::~NoteAreaWindow() {
    // The note area goes first because it was given a pointer to the overlay. The overlay then
    // leaves the listener list of main before it is destroyed.
    area.reset();
    main.removeListener(overlay.get());
    overlay.reset();
    removeFromDesktop();
    // The look is a member and dies after this body, so neither the window nor the global default
    // may still refer to it.
    setLookAndFeel(nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

void NoteAreaWindow::resized() {
    if (area != nullptr) area->setBounds(getLocalBounds());
    if (overlay != nullptr) overlay->setBounds(getLocalBounds());
}

void NoteAreaWindow::ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int) {
    // The two lists grow together, so a text and its kind share an index.
    statusMessages.add(text);
    statusKinds.push_back(kind);
}

void NoteAreaWindow::Pump(int milliseconds) {
    // Dispatches messages for the given time on the calling thread, which must be the message
    // thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

void NoteAreaWindow::Settle() {
    Pump(30);
}

void NoteAreaWindow::Send(juce::Point<float> at, juce::ModifierKeys mods) {
    // Positions arrive in note-area pixels, but the peer expects them relative to the window.
    const juce::Point<float> inPeer = getLocalPoint(area.get(), at);
    // Each event is 20 ms later than the one before, whatever the real time is.
    time += 20;
    // Code that asks for the global modifier state must see the same keys as the event carries.
    juce::ModifierKeys::currentModifiers = mods;
    getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
}

void NoteAreaWindow::Down(juce::Point<float> at, juce::ModifierKeys mods) {
    Send(at, mods.withFlags(juce::ModifierKeys::leftButtonModifier));
}

// Sends the same kind of event as Down: it becomes a drag because the button is already held from
// the event before.
void NoteAreaWindow::Drag(juce::Point<float> to, juce::ModifierKeys mods) {
    Send(to, mods.withFlags(juce::ModifierKeys::leftButtonModifier));
}

void NoteAreaWindow::Up(juce::Point<float> at, juce::ModifierKeys mods) {
    Send(at, mods.withoutMouseButtons());
    time += 400;  // the next press is not a double-click
    Settle();
}

void NoteAreaWindow::Move(juce::Point<float> to, juce::ModifierKeys mods) {
    Send(to, mods.withoutMouseButtons());
}

void NoteAreaWindow::Click(juce::Point<float> at, juce::ModifierKeys mods) {
    Move(at, mods);
    Down(at, mods);
    Up(at, mods);
}

// Sends the presses directly, since Up would add 400 ms between them. Here they are 40 ms apart,
// and the 400 ms at the end separate the next press from this pair.
void NoteAreaWindow::DoubleClick(juce::Point<float> at) {
    Move(at);
    Send(at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send(at, juce::ModifierKeys());
    Send(at, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    Send(at, juce::ModifierKeys());
    time += 400;
    Settle();
}

void NoteAreaWindow::DragGesture(juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods, int steps) {
    Move(from, mods);
    Down(from, mods);
    // The last step lands exactly on the target. From x 550 to 1150 in four steps the drags go to
    // 700, 850, 1000 and 1150.
    for (int i = 1; i <= steps; ++i) Drag(from + (to - from) * (static_cast<float>(i) / steps), mods);
    Up(to, mods);
}

void NoteAreaWindow::Key(const juce::KeyPress& key) {
    getPeer()->handleKeyUpOrDown(true);
    getPeer()->handleKeyPress(key);
    getPeer()->handleKeyUpOrDown(false);
    Settle();
}

// Inserts the text straight into the focused text editor without key events; with no editor
// focused it does nothing.
void NoteAreaWindow::Type(const juce::String& text) {
    if (auto* editor = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()))
        editor->insertTextAtCaret(text);
}

// Uses the note area's current layout, so a changed score needs a Settle first, and the index must
// be that of an existing entry.
juce::Point<float> NoteAreaWindow::NoteCentre(int index) const {
    return area->GetNoteEntries()[static_cast<size_t>(index)].bounds.getCentre().toFloat();
}

juce::Point<float> NoteAreaWindow::NoteAt(int index, float fromLeft) const {
    const auto& r = area->GetNoteEntries()[static_cast<size_t>(index)].bounds;
    return {static_cast<float>(r.getX()) + fromLeft, static_cast<float>(r.getCentreY())};
}

juce::Point<float> NoteAreaWindow::PhonemeRow(int index) const {
    const auto& r = area->GetNoteEntries()[static_cast<size_t>(index)].bounds;
    // Half a bar height above the bar's top edge is the middle of the row over the note.
    return {static_cast<float>(r.getCentreX()), static_cast<float>(r.getY() - r.getHeight() / 2)};
}

float NoteAreaWindow::XOf(double clock) const {
    return static_cast<float>(area->View().ClockToX(clock));
}

float NoteAreaWindow::YOfKey(int key) const {
    // A key's row runs from its value to the next one, so key 86 is measured at 86.5.
    return static_cast<float>(area->View().ValueToY(key + 0.5));
}

juce::File NoteAreaWindow::SaveScreenshot(const juce::Image& image, const juce::String& name) {
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile("screenshots");
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name + ".png");
    // A JUCE file stream appends to an existing file, so the picture of an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

// Lists the notes in score order as clock+duration@pitch, separated by spaces. Step 9 in octave 5
// gives 9 + 12 * 5 = 69, so such a note reads 0+480@69. A track without notes gives an empty
// string.
juce::String NoteAreaWindow::Spans() {
    juce::StringArray out;
    for (const auto& note : Notes().tree)
        out.add(juce::String(static_cast<int>(note[ScoreIds::Clock])) + "+" +
                juce::String(static_cast<int>(note[ScoreIds::Duration])) + "@" +
                juce::String(static_cast<int>(note[ScoreIds::PitchStep]) +
                             12 * static_cast<int>(note[ScoreIds::PitchOctave])));
    return out.joinIntoString(" ");
}

juce::String NoteAreaWindow::Lyrics() {
    juce::StringArray out;
    for (const auto& note : Notes().tree) out.add(note[ScoreIds::Lyric].toString());
    return out.joinIntoString(" ");
}

}  // namespace cantelo
