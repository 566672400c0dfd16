#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cantelo {

// Where an export goes: a path label, edited by double-click, with a browse button at
// its right end that opens the platform's save dialog (or folder dialog) at the path
// shown. A file picked there replaces the label's text; the file picked counts as
// confirmed, since the save dialog has asked about replacing it already.
class ExportPathRow : public juce::Component {
public:
    struct Options {
        bool folder = false;
        juce::String chooserTitle;
        // The save dialog's filter, such as "*.wav".
        juce::String filter;
        // Makes a picked file a target (adds the export's extension where it lacks one).
        std::function<juce::File(const juce::File&)> targetFor;
        juce::String initialPath;
        juce::String accessibleDescription;
    };

    explicit ExportPathRow(Options options);
    ~ExportPathRow() override;

    juce::String GetPath() const { return pathLabel.getText(); }
    // The path as a file: a path that is not absolute is taken inside the remembered folder.
    juce::File GetTarget() const;
    // The file the save dialog last confirmed, while the path shown is the one it gave
    // (none before a pick and once a path is typed in).
    juce::File GetConfirmedFile() const { return confirmedFile; }

    void ShowChooser();
    // The chooser's result (none when it was cancelled): remembered as the folder to
    // start in next time and shown in the label.
    void OnFileChosen(const juce::File& result);

    juce::Label& GetLabel() { return pathLabel; }
    juce::Button& GetBrowseButton() { return *browseButton; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    Options options;
    juce::Label pathLabel;
    std::unique_ptr<juce::Button> browseButton;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::File confirmedFile;
};

// The folder the export dialogs start in: the one remembered from the last export.
juce::File DefaultExportFolder();

// A heading of an export dialog: a plain 15-point label without border.
void SetUpExportHeading(juce::Component& parent, juce::Label& heading, const juce::String& text);

// Asks "Confirm Save As" whether to replace the existing file, in a box over the parent;
// the answer (1 for OK, 0 for Cancel) goes to the callback.
void AskToReplace(const juce::File& target, juce::Component* parent, std::function<void(int)> answered);

// Ends the dialog window holding the content with the result. OK (a result other than 0)
// when the file the export will write (target) exists and is not the very file the save
// dialog confirmed first asks "Confirm Save As", whose answer then ends the dialog.
void ExitExportDialog(juce::Component& content, int result, const ExportPathRow& path, const juce::File& target);

// The measures the export dialogs share.
namespace ExportDialogLayout {
constexpr int kMargin = 15;
constexpr int kRow = 30;
constexpr int kToggleHeight = 26;
// "OK" and "Cancel", 80 × 30, at 190 and 95 pixels from the right edge and 45 above the bottom.
void PlaceButtons(const juce::Component& dialog, juce::Component& ok, juce::Component& cancel);
}  // namespace ExportDialogLayout

}  // namespace cantelo
