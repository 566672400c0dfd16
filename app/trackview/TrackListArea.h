#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/trackview/TrackInfoPanel.h"
#include "app/trackview/TrackVoiceSources.h"

namespace cantelo {

class ITrackControl;

// The left half of the track view: the "Add Track" button above the track headers,
// stacked in track order, which are reordered by dragging them.
class TrackListArea : public juce::Component, public juce::Button::Listener {
public:
    class TrackListContent : public juce::Component {
    public:
        // Starts with a track height of 50 until the track panel sets its own.
        TrackListContent(ITrackControl& trackControl, TrackVoiceSources voiceSources);
        ~TrackListContent() override;

        // With refreshOnly every header re-reads its track; otherwise one new header per track.
        void RebuildHeaders(bool refreshOnly);
        void LayoutHeaders();
        // The caller lays out afterwards.
        void SetScrollOffset(double pixels);
        void SetTrackHeight(double pixels);
        void Refresh(bool rebuild);

        double GetTrackHeight() const { return trackHeight; }
        double GetScrollOffset() const { return scrollOffset; }
        // Where dragged headers would land, -1 while nothing is dragged.
        int GetDropIndex() const { return dropIndex; }
        int GetNumHeaders() const { return static_cast<int>(headers.size()); }
        TrackInfoPanel* GetHeader(int index) const;

        void paint(juce::Graphics& g) override;
        void paintOverChildren(juce::Graphics& g) override;
        void resized() override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        bool IsHeaderOrItsName(const juce::Component* component) const;

        ITrackControl& trackControl;
        const TrackVoiceSources voiceSources;
        double trackHeight = 50.0;
        double scrollOffset = 0.0;
        int dropIndex = -1;
        std::vector<std::unique_ptr<TrackInfoPanel>> headers;
    };

    explicit TrackListArea(ITrackControl& trackControl, TrackVoiceSources voiceSources = {});
    ~TrackListArea() override;

    void SetScrollY(double pixels);
    void SetTrackHeight(double pixels);
    void Refresh(bool rebuild);

    TrackListContent& GetContent() { return *content; }
    juce::DrawableButton& GetPlusButton() { return *plusButton; }

    // The menu of the plus button and of a right click beside the headers.
    static void ShowAddTrackMenu(ITrackControl& trackControl, juce::Component& host);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button* button) override;
    // The wheel is the track panel's, which hears it from every child: the default
    // would hand it up the parents a second time.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void mouseMagnify(const juce::MouseEvent&, float) override {}

private:
    ITrackControl& trackControl;
    std::unique_ptr<TrackListContent> content;
    std::unique_ptr<juce::DrawableButton> plusButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TrackListArea)
};

}  // namespace cantelo
