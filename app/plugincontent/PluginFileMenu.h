#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cantelo {

class IAudioProcessor;
class PluginContent;

// A plug-in content's file menu under its menu button: imports, exports, preferences,
// the update check, the maker's pages and the information boxes; and the file chooser
// its entries share, which remembers the chosen file's folder, asks before a file is
// replaced and says a failure its action did not explain. Built afresh for each opening;
// each entry runs only while the content lives. The content owns it.
class PluginFileMenu {
public:
    PluginFileMenu(PluginContent& content, IAudioProcessor& processor);
    ~PluginFileMenu();

    juce::PopupMenu Build();
    void Show();
    // Asks for a file (to open, or to save with its overwrite warning) among the
    // extensions, in the start folder, and runs the action on it; a false action shows
    // the failure text.
    void ChooseFileAndRun(const juce::StringArray& extensions, bool save, std::function<bool(const juce::File&)> action,
                          const juce::String& failure, const juce::File& start);
    // Runs the action on the file; a failure it did not explain itself gets the failure text.
    void RunSayingFailure(const std::function<bool(const juce::File&)>& action, const juce::File& file,
                          const juce::String& failure);
    void ShowError(const juce::String& text);
    // Not recording, no freeze or export rendering, a voice loaded and not being checked.
    bool CanExport();
    void ShowPreferences();
    void ShowSystemInformation();
    void ShowVersionInformation();
    juce::FileChooser* GetFileChooser() const { return fileChooser.get(); }

private:
    bool IsRecording();
    void ChosenForAction(const juce::File& chosen, bool save, const juce::StringArray& extensions,
                         const std::function<bool(const juce::File&)>& action, const juce::String& failure);

    PluginContent& content;
    IAudioProcessor& processor;
    std::unique_ptr<juce::FileChooser> fileChooser;
    int failuresShown = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginFileMenu)
    JUCE_DECLARE_NON_COPYABLE(PluginFileMenu)
};

}  // namespace cantelo
