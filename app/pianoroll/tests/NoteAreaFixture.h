#pragma once

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/editorbase/CollectiveSelectionPanel.h"
#include "app/editorbase/StatusBar.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

// A window of realistic size on the test display with one song track's note area
// filling it under the bulk-selection overlay, driven by mouse and key events sent
// through the window's peer. It collects the status messages of the note area.
class NoteAreaWindow : public juce::Component, public StatusBarContainer {
public:
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 800;

    // notes: how many notes of the 32-note test song the track gets.
    explicit NoteAreaWindow(bool dark = true, int notes = 32);
    ~NoteAreaWindow() override;

    void paint(juce::Graphics& g) override { g.fillAll(findColour(LookAndFeel_NW::Background)); }
    void resized() override;
    void ShowStatusMessage(StatusBar::Kind kind, const juce::String& text, int value) override;
    void ClearStatusMessage(int) override {}

    static void Pump(int milliseconds = 20);
    // Runs the message loop until the note area has taken in every score change.
    void Settle();

    // Mouse events in note-area pixels with the given modifiers (the button added).
    void Down(juce::Point<float> at, juce::ModifierKeys mods = {});
    void Drag(juce::Point<float> to, juce::ModifierKeys mods = {});
    void Up(juce::Point<float> at, juce::ModifierKeys mods = {});
    void Move(juce::Point<float> to, juce::ModifierKeys mods = {});
    void Click(juce::Point<float> at, juce::ModifierKeys mods = {});
    void DoubleClick(juce::Point<float> at);
    // A press, drags in steps and a release.
    void DragGesture(juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {}, int steps = 4);
    void Key(const juce::KeyPress& key);
    void Type(const juce::String& text);

    // The centre of a note's bar, a point inside it, and the row above it.
    juce::Point<float> NoteCentre(int index) const;
    juce::Point<float> NoteAt(int index, float fromLeft) const;
    juce::Point<float> PhonemeRow(int index) const;
    // The pixel x of a tick and the y of the middle of a key value's row.
    float XOf(double clock) const;
    float YOfKey(int key) const;

    juce::Image Snapshot() { return createComponentSnapshot(getLocalBounds(), true, 1.0f); }
    // Writes the image as screenshots/<name>.png in the test's build folder.
    static juce::File SaveScreenshot(const juce::Image& image, const juce::String& name);

    NoteTrack& Notes() { return track.wrapper.GetScore().noteTrack; }
    juce::UndoManager& Undo() { return track.wrapper.GetUndoManager(); }
    juce::String Spans();
    juce::String Lyrics();

    LookAndFeel_NW look;
    SongTrackTesting::TestTrack track;
    ControlPanelStatus control;
    MainPanelStatus main;
    juce::ApplicationCommandManager commands;
    juce::MidiKeyboardState keyboard;
    std::unique_ptr<NoteLabelSequence> area;
    std::unique_ptr<CollectiveSelectionPanel> overlay;
    juce::StringArray statusMessages;
    std::vector<StatusBar::Kind> statusKinds;

private:
    void Send(juce::Point<float> at, juce::ModifierKeys mods);
    juce::int64 time = juce::Time::currentTimeMillis();
};

// The Japanese test song: 32 notes of 480 ticks from clock 0, a melody between
// note numbers 60 and 72 with kana lyrics.
void AddTestSong(NoteTrack& notes, int count);

}  // namespace cantelo
