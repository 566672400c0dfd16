#pragma once

#include <memory>

#include "app/trackview/TrackEventPanel.h"

namespace cantelo {

class ScoreFileDropLoader;

// A song track's lane: an overview of its notes over the visible time. A score or
// track file dropped on it, or chosen through its "Load File" menu, replaces the
// track's song (one undo step), after the question or the import dialog of its kind.
class PluginEventPanel : public TrackEventPanel, public juce::FileDragAndDropTarget {
public:
    PluginEventPanel(int trackIndex, ITrackControl& tracks, double viewStart, double pixelsPerSecond);
    ~PluginEventPanel() override;

    void SetViewStart(double seconds) override;
    void SetPixelsPerSecond(double pixelsPerSecond) override;
    void UpdateTrackInfo() override;

    // Whether the lane loads files of this path's kind.
    static bool IsLoadableFile(const juce::String& path);
    // The chooser's filter: every loadable extension.
    static juce::String LoadFileFilter();
    // Loads the file by its kind; any other kind is reported as unsupported.
    void LoadFile(const juce::File& file);
    void ShowLoadFileChooser();
    // What asks and loads for the lane; its stand-ins are set here in tests.
    ScoreFileDropLoader& GetLoader() { return *loader; }
    juce::FileChooser* GetFileChooser() const { return chooser.get(); }

    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragMove(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

private:
    std::unique_ptr<ScoreFileDropLoader> loader;
    std::unique_ptr<juce::FileChooser> chooser;
};

}  // namespace cantelo
