/*
 * Sets up a window holding a property panel above a status bar, with a track whose score has extra
 * tempo, time signature, key and dynamics marks to edit. Its helpers send mouse and key input to
 * the widgets and pump afterwards, so that the effects have a chance to arrive before a test
 * checks them.
 */
#include "app/marks/tests/PropertyPanelFixture.h"

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"

namespace cantelo {

// The extra 20 gives the panel a margin of 10 on both sides. The extra 50 covers 10 above it, 24
// for the status bar and a gap of 16 between them.
PropertyPanelFixture::PropertyPanelFixture(bool dark) : TestWindow(kPanelWidth + 20, kPanelHeight + 50, dark) {
    Score& score = track.GetScore();
    score.tempoTrack->Add(TempoTrack::MakeEvent(1920, 100.0), nullptr);
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(7680, 3, 4), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(7680, 1, -3), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(3840, 7), nullptr);
    addAndMakeVisible(panel);
    addAndMakeVisible(statusBar);
    panel.setBounds(10, 10, kPanelWidth, kPanelHeight);
    statusBar.setBounds(0, getHeight() - 24, getWidth(), 24);
    Pump();
}

PropertyPanelFixture::~PropertyPanelFixture() {
    // Drops the content while the track it was built on still exists, instead of leaving that to
    // the order in which members are destroyed.
    panel.SetContent(nullptr);
}

// Any type other than the three tested here falls through to the dynamics track.
juce::ValueTree PropertyPanelFixture::MarkOf(const juce::Identifier& type, int index) {
    Score& score = track.GetScore();
    if (type == ScoreIds::Sound) return score.tempoTrack->GetEvent(index);
    if (type == ScoreIds::Time) return score.timeSignatureTrack->GetEvent(index);
    if (type == ScoreIds::Key) return score.keyTrack->GetEvent(index);
    return score.dynamicsTrack.GetEvent(index);
}

void PropertyPanelFixture::Key(const juce::KeyPress& key) {
    // Going through the window's peer lets the key reach whichever component has the focus, so the
    // target must be focused first.
    getPeer()->handleKeyPress(key);
    Pump(10);
}

void PropertyPanelFixture::TypeIntoSliderBox(juce::Slider& slider, const juce::String& text) {
    juce::Label* box = nullptr;
    // The slider's text box is a Label among its children; a slider without one gets no input at
    // all.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child)) box = label;
    if (box == nullptr) return;
    Click(*box);
    box->showEditor();
    Pump();
    if (auto* editor = box->getCurrentTextEditor()) {
        editor->grabKeyboardFocus();
        editor->selectAll();
    }
    for (const auto c : text) Key(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
    Key(juce::KeyPress(juce::KeyPress::returnKey));
    Pump();
}

void PropertyPanelFixture::DoubleClick(juce::Component& target, juce::Point<int> at) {
    for (int i = 0; i < 2; ++i) {
        MouseDown(target, at);
        MouseUp(target, at);
    }
    // Pumping waits until both clicks are done, since a delay between them could turn them into
    // two single clicks.
    Pump();
}

juce::Image PropertyPanelFixture::SnapshotOf(juce::Component& component) {
    // Renders the window cropped to the component's area, so whatever lies behind it is included,
    // at one pixel per unit.
    return createComponentSnapshot(getLocalArea(&component, component.getLocalBounds()), true, 1.0f);
}

}  // namespace cantelo
