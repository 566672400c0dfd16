#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/trackview/AudioEventContent.h"
#include "app/trackview/TrackEventPanel.h"

namespace cantelo {

// An audio track's lane: one child per audio event, placed by its offset and length.
// Events are selected by the mouse (Shift or Ctrl keeps the others), dragged to the
// event display, deleted, and added by dropping an audio file or importing one.
class AudioEventPanel : public TrackEventPanel, public juce::FileDragAndDropTarget {
public:
    AudioEventPanel(int trackIndex, ITrackControl& tracks, double viewStart, double pixelsPerSecond,
                    juce::ApplicationCommandManager& commandManager);
    ~AudioEventPanel() override;

    void SetViewStart(double seconds) override;
    void SetPixelsPerSecond(double pixelsPerSecond) override;
    void UpdateTrackInfo() override;
    bool HasSelectedEvents() override;
    void DeleteSelectedEvents() override;

    // Made again after the track's events changed.
    void RebuildEvents();
    void LayoutEvents();
    int GetEventCount() const { return static_cast<int>(events.size()); }
    AudioEventContent* GetEvent(int index) const;
    // The event alone selected, and its track.
    void SelectOnly(AudioEventContent& event);

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // Whether a basic audio format reads files of the extension (with its dot).
    static bool IsAudioFileExtension(const juce::String& extension);

private:
    void ShowContextMenu(bool onEvent, double time, juce::Point<int> at);
    void ShowImportAudioFileChooser(double time);

    std::vector<std::unique_ptr<AudioEventContent>> events;
    juce::ApplicationCommandManager& commandManager;
    std::unique_ptr<juce::FileChooser> chooser;
};

}  // namespace cantelo
