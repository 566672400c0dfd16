#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "app/webservice/BackgroundRequests.h"
#include "app/news/NewsInfoButton.h"
#include "app/transport/IPlayControl.h"

namespace cantelo {

class NewsList;

// The transport bar across the top of the main window: undo and redo at the left,
// then, centred, return to start, stop, play, loop, the play-position read-out and the
// metronome switch, and the news button at the right edge. The buttons drive the transport directly; the owner feeds the
// transport's notifications back through the Set... calls, which send no clicks.
class ControlPanel : public juce::Component {
public:
    static constexpr int kReadOutWidth = 100;
    // What Loop says while there is no loop range to play.
    static constexpr const char* kNoLoopRangeAdvice =
        NEEDS_TRANS("Set a loop range first: drag along the top edge of the timeline's ruler.");

    ControlPanel(IPlayControl& playControl, juce::ApplicationCommandManager& commandManager);
    ~ControlPanel() override;

    // Minutes, seconds and milliseconds ("02:05.456" for 125.4567 seconds); minutes above
    // 99 take more digits.
    static juce::String FormatTime(double seconds);
    void SetTimeText(double seconds);
    void SetPlayState(bool playing);
    void SetLoopState(bool on);
    void SetMetronomeState(bool on);
    // Icons, colours and tooltips again (after a theme change).
    void UpdateButtonImages();
    // Opens the news panel in a column under the bar at the right of the parent.
    void ShowNews();
    // Fetches the news off the message thread; the unread mark follows when they arrive.
    void FetchNews();
    bool IsFetchingNews() const { return requests.GetPendingCount() > 0; }
    const NewsList& GetNews() const { return *news; }

    // Asked before a click on Play starts the transport; a refusal leaves it stopped.
    std::function<bool()> mayPlay;

    juce::DrawableButton& GetUndoButton() { return undo; }
    juce::DrawableButton& GetRedoButton() { return redo; }
    juce::DrawableButton& GetPlayButton() { return play; }
    juce::DrawableButton& GetStopButton() { return stop; }
    juce::DrawableButton& GetToStartButton() { return toStart; }
    juce::DrawableButton& GetLoopButton() { return loop; }
    juce::DrawableButton& GetMetronomeButton() { return metronome; }
    juce::Label& GetTimeReadOut() { return timeText; }
    NewsInfoButton& GetNewsButton() { return newsButton; }
    juce::CallOutBox* GetNewsBox() const { return newsBox.getComponent(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

private:
    void PlayClicked();
    void StopClicked();
    void LoopClicked();
    void UpdateNewsMark();
    juce::String TooltipOf(juce::CommandID command, juce::String& shortName) const;

    IPlayControl& playControl;
    juce::ApplicationCommandManager& commandManager;
    juce::DrawableButton undo{"undo button", juce::DrawableButton::ImageOnButtonBackground};
    juce::DrawableButton redo{"redo button", juce::DrawableButton::ImageOnButtonBackground};
    juce::DrawableButton play{"play button", juce::DrawableButton::ImageOnButtonBackground};
    juce::DrawableButton stop{"stop button", juce::DrawableButton::ImageOnButtonBackground};
    juce::DrawableButton toStart{"to start button", juce::DrawableButton::ImageOnButtonBackground};
    juce::DrawableButton loop{"loop button", juce::DrawableButton::ImageOnButtonBackground};
    juce::Label timeCaption{"time label", "SECONDS"};
    juce::Label timeText{"time text", {}};
    juce::DrawableButton metronome{"metronome button", juce::DrawableButton::ImageOnButtonBackground};
    NewsInfoButton newsButton;
    std::unique_ptr<NewsList> news;
    juce::Component::SafePointer<juce::CallOutBox> newsBox;
    BackgroundRequests requests;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ControlPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ControlPanel)
};

}  // namespace cantelo
