/*
 * Draws one audio event and reports it to accessibility clients. The event's data stays behind
 * ITrackControl and is looked up by track and event index whenever needed; the component itself
 * keeps only the view and its selection. Painting starts a timer while the thumbnail is
 * incomplete, and the timer repaints until it is ready. An accessibility press goes to the parent
 * AudioEventPanel, which settles the selection for the whole lane.
 */
#include "app/trackview/AudioEventContent.h"

#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostaudio/ITrackControl.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/AudioEventPanel.h"

namespace cantelo {

namespace {

// 0x33 of 0xff is one fifth opacity.
constexpr juce::uint8 kFillAlpha = 0x33;
constexpr int kNameIndent = 3;

}  // namespace

// Cuts at both kinds of separator on any platform: "a\b/c.wav" becomes "b/c.wav", then "c.wav". A
// path with neither comes back whole.
juce::String AudioEventContent::FileNameOf(const juce::String& path) {
    return path.fromLastOccurrenceOf("\\", false, false).fromLastOccurrenceOf("/", false, false);
}

AudioEventContent::AudioEventContent(int track, int event, ITrackControl& t, double start, double scale)
    : trackIndex(track), eventIndex(event), tracks(t), viewStart(start), pixelsPerSecond(scale) {
    setTitle(MakeTitleText());
}

AudioEventContent::~AudioEventContent() {
    stopTimer();
}

juce::String AudioEventContent::MakeTitleText() const {
    AudioEventInfo info;
    juce::String name;
    // A failed lookup leaves the name empty, so event 0 is then titled "1: Audio Event".
    if (tracks.GetEventInfo(trackIndex, eventIndex, info)) name = FileNameOf(info.path);
    return juce::String(eventIndex + 1) + ": " + (name.isNotEmpty() ? name : TRANS("Audio Event"));
}

// Does not repaint; the panel does that once all its events have the new view and bounds.
void AudioEventContent::SetView(double start, double scale) {
    viewStart = start;
    pixelsPerSecond = scale;
}

void AudioEventContent::SetSelected(bool on) {
    // An unchanged state must not send accessibility clients another selection event.
    if (selected == on) return;
    selected = on;
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::rowSelectionChanged);
    repaint();
}

void AudioEventContent::paint(juce::Graphics& target) {
    // The tinted fill and the waveform's columns are written straight into the target's
    // pixels: the renderer's own pixels at a fraction of its cost.
    DirectFillContext direct(target.getInternalContext());
    juce::Graphics g(direct);
    const juce::Colour colour = findColour(selected ? LookAndFeel_NW::MarkYellow : LookAndFeel_NW::Accent);
    g.fillAll(colour.withAlpha(kFillAlpha));
    g.setColour(colour);
    // Turns lane pixels back into seconds: at 50 pixels per second and a view start of 3 s, x 100
    // is 5 s. An event cut at the left edge has x 0 and so starts at the view start.
    const double start = getX() / pixelsPerSecond + viewStart;
    const double end = (getX() + getWidth()) / pixelsPerSecond + viewStart;
    tracks.DrawTrackContent(trackIndex, g, getLocalBounds(), start, end, eventIndex);
    AudioEventInfo info;
    if (tracks.GetEventInfo(trackIndex, eventIndex, info)) {
        g.setColour(findColour(juce::Label::textColourId));
        g.drawText(FileNameOf(info.path), kNameIndent, 0, getWidth() - kNameIndent, getHeight(),
                   juce::Justification::topLeft, false);
    }
    // Started from paint, so an event that is never drawn does not poll.
    if (!tracks.IsEventThumbnailReady(trackIndex, eventIndex)) startTimer(kThumbnailPollMs);
}

void AudioEventContent::timerCallback() {
    // The repaint after stopping draws the complete waveform, and paint then finds the thumbnail
    // ready and leaves the timer off.
    if (tracks.IsEventThumbnailReady(trackIndex, eventIndex)) stopTimer();
    repaint();
}

namespace {

class AudioEventAccessibility : public juce::AccessibilityHandler {
public:
    explicit AudioEventAccessibility(AudioEventContent& c)
        : juce::AccessibilityHandler(c, juce::AccessibilityRole::listItem,
                                     juce::AccessibilityActions().addAction(
                                         juce::AccessibilityActionType::press,
                                         [&c] {
                                             // The parent is looked up at the time of the press;
                                             // outside an AudioEventPanel the press does nothing.
                                             if (auto* lane = dynamic_cast<AudioEventPanel*>(c.getParentComponent()))
                                                 lane->SelectOnly(c);
                                         })),
          content(c) {}

    juce::AccessibleState getCurrentState() const override {
        juce::AccessibleState state = juce::AccessibilityHandler::getCurrentState().withMultiSelectable();
        return content.IsSelected() ? state.withSelected() : state;
    }

private:
    AudioEventContent& content;
};

}  // namespace

std::unique_ptr<juce::AccessibilityHandler> AudioEventContent::createAccessibilityHandler() {
    return std::make_unique<AudioEventAccessibility>(*this);
}

}  // namespace cantelo
