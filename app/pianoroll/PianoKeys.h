#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

#include "app/look/ReplayedPaint.h"
#include "app/pianoroll/PitchAxis.h"

namespace cantelo {

class MainPanelStatus;

// The vertical keyboard beside the piano roll: one key per pitch row of the roll,
// the C keys labelled with their octave, the key under the mouse named, and a
// tooltip when the mouse is over a pitch outside the voice's recommended range.
// Presses, double-clicks and releases go to the listeners (the note area, which
// previews the pitch or selects its notes).
class PianoKeys : public juce::Component, public juce::SettableTooltipClient {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void SelectNotesOfPitch(int midiNote) = 0;
        virtual void StartPreview(int midiNote) = 0;
        virtual void StopPreview() = 0;
    };

    // The keyboard shows the main panel's visible pitch range; the status must outlive it.
    PianoKeys(bool previewEnabled, const MainPanelStatus* viewStatus);
    ~PianoKeys() override;

    // MIDI notes from start (lowest) to end (highest); an empty range means none.
    void SetRecommendedRange(juce::Range<int> range);
    juce::Range<int> GetRecommendedRange() const { return recommendedRange; }

    // The keys name the pitch under the pointer while it moves over the roll as well as
    // over the keys themselves; null stops following. The roll must outlive the keys or
    // be unfollowed first.
    void FollowPointerOver(juce::Component* roll);
    // The key named under the pointer, if any.
    std::optional<int> GetHoveredKey() const;

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    // "C" and the octave of a note, by the middle-C setting (0 names MIDI note 60 "C4").
    static juce::String OctaveNumberText(int midiNote, int middleCOffset);
    // The name of the note's pitch class followed by its octave.
    static juce::String NoteNameText(int midiNote, int middleCOffset);
    int GetMiddleCOffset() const { return middleCOffset; }

    // The keys fill the colour of colourId beneath themselves, as their parent does around
    // them, wherever they lie on whole pixels of the target (FillsOwnBackdrop): the parent
    // may then leave their area out of its own fill.
    void PaintOwnBackdrop(int colourId);
    bool FillsOwnBackdrop(juce::Graphics& g) const;

    // A paint of the keys in the same state over the same pixels as the last copies what
    // that one wrote (on by default; off paints them every time).
    void SetPaintShortcuts(bool on) { replayShortcut = on; }
    int GetReplayedPaints() const { return keptKeys.GetReplays(); }

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void mouseMove(const juce::MouseEvent&) override;
    void mouseDrag(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void mouseUp(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

    // The length of a black key as a share of the keyboard's width; labels sit right of it.
    static constexpr float kBlackKeyRatio = 19.0f / 30.0f;

private:
    PitchAxis Axis() const;
    void PaintKeys(juce::Graphics& g);
    // The note at y when it lies in the drawn key range, else nothing.
    std::optional<int> KeyAt(float y) const;
    // The pointer is at height y of the keys, or nowhere the keys follow: only the name
    // strips of the keys it leaves and reaches repaint.
    void SetPointerHeight(std::optional<float> y);
    juce::Rectangle<float> NameStrip(int note) const;

    ReplayedPaint keptKeys;
    bool replayShortcut = true;
    std::optional<int> backdropColourId;
    const bool previewEnabled;
    const MainPanelStatus* viewStatus;
    int middleCOffset = 0;
    juce::Range<int> recommendedRange;
    juce::ListenerList<Listener> listeners;
    juce::Component::SafePointer<juce::Component> followedRoll;
    std::optional<float> pointerHeight;

    JUCE_DECLARE_NON_COPYABLE(PianoKeys)
};

}  // namespace cantelo
