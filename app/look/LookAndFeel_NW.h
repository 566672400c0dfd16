#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The application's look-and-feel: V4 drawing with the program's dark and light
// themes, its own interface typeface and a few drawings of its own. Panels look
// their colours up by identifier when they paint, so switching the theme only
// needs a repaint.
class LookAndFeel_NW : public juce::LookAndFeel_V4 {
public:
    // The program's own colour identifiers, set and read like JUCE's.
    enum ColourIds {
        Accent = 0,
        Accent2 = 1,
        Red = 2,
        Magenta = 3,
        Violet = 4,
        Blue = 5,
        Cyan = 6,
        SkyBlue = 7,
        Green = 8,
        Lime = 9,
        MutedViolet = 10,
        MutedBlue = 11,
        MutedCyan = 12,
        MutedGreen = 13,
        MutedLime = 14,
        Background = 15,
        FrameBackground = 16,
        EventBackground = 17,
        ButtonBackground = 18,
        ContentBackground = 19,
        GridLine = 20,
        Outline = 21,
        PianoRollLine = 22,
        NoteOrange = 23,
        NoteAmber = 24,
        MarkYellow = 25,
        Yellow = 26,
        NoteGrey = 27,
        TimingRed = 28,
        TimingPurple = 29,
        TimingOlive = 30,
        TimingOrange = 31,
        TimingText = 32,
        Text = 33,
    };
    static constexpr int kNumColourIds = 34;

    explicit LookAndFeel_NW(bool dark);
    ~LookAndFeel_NW() override;

    // The theme of the color_mode setting: 0 is dark, anything else light.
    static bool IsDarkColourMode(int colorMode) { return colorMode == 0; }
    // The colour of another track's notes, by the track's index.
    static ColourIds GetOtherTrackColourId(int trackIndex);

    void ApplyColourMode();
    virtual void SetColourMode(bool dark);
    bool IsDarkMode() const { return dark; }
    // The interface typeface from the bytes of a font file; bytes that are no font leave
    // the previous typeface in place.
    void SetTypeface(const void* data, size_t size);

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    // The round indicator of a radio-group toggle, filled inside when on.
    void DrawRadioIndicator(juce::Graphics&, juce::Component&, float x, float y, float width, float height, bool on);

    void drawComboBox(juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;
    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool mouseOver,
                               juce::MenuBarComponent&) override;
    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float position, float minPosition,
                          float maxPosition, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    int getCallOutBoxBorderSize(const juce::CallOutBox&) override { return 0; }
    float getCallOutBoxCornerSize(const juce::CallOutBox&) override { return 0.0f; }
    void drawStretchableLayoutResizerBar(juce::Graphics&, int width, int height, bool vertical, bool mouseOver,
                                         bool dragging) override;
    // A message box with its icon inside its border, in the room left of the text.
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;

private:
    bool dark;
    juce::Typeface::Ptr interfaceTypeface;
};

}  // namespace cantelo
