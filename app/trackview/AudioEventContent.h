#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

class ITrackControl;

// One audio event in its lane: the waveform over a tinted fill, with the file's name.
// It repaints every 100 ms until the waveform has been read whole.
class AudioEventContent : public juce::Component, private juce::Timer {
public:
    static constexpr int kThumbnailPollMs = 100;

    AudioEventContent(int trackIndex, int eventIndex, ITrackControl& tracks, double viewStart,
                      double pixelsPerSecond);
    ~AudioEventContent() override;

    void SetView(double viewStart, double pixelsPerSecond);
    void SetSelected(bool selected);
    bool IsSelected() const { return selected; }
    int GetEventIndex() const { return eventIndex; }
    int GetTrackIndex() const { return trackIndex; }
    // "N: name", the event's number from 1 and its file's name.
    juce::String MakeTitleText() const;
    // The name after the path's last separator.
    static juce::String FileNameOf(const juce::String& path);

    void paint(juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void timerCallback() override;

    const int trackIndex;
    const int eventIndex;
    ITrackControl& tracks;
    double viewStart;
    double pixelsPerSecond;
    bool selected = false;
};

}  // namespace cantelo
