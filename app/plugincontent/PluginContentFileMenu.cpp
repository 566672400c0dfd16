// The content's file menu and file chooser, which PluginFileMenu carries out.
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginFileMenu.h"

namespace cantelo {

// Returned by value: the caller's menu is its own copy, and changing it leaves fileMenu alone.
juce::PopupMenu PluginContent::BuildFileMenu() {
    return fileMenu->Build();
}

void PluginContent::ShowMenu() {
    fileMenu->Show();
}

// The action is moved on, so the callable passed in is used up by this call. The failure text and
// the start file go along unchanged.
void PluginContent::CreateFileChooserAndRunAction(const juce::StringArray& extensions, bool save,
                                                  std::function<bool(const juce::File&)> action,
                                                  const juce::String& failure, const juce::File& start) {
    fileMenu->ChooseFileAndRun(extensions, save, std::move(action), failure, start);
}

// Asks fileMenu at each call and keeps nothing here; fetch the pointer anew instead of storing it.
juce::FileChooser* PluginContent::GetFileChooser() const {
    return fileMenu->GetFileChooser();
}

void PluginContent::ShowError(const juce::String& text) {
    fileMenu->ShowError(text);
}

bool PluginContent::CanExport() {
    return fileMenu->CanExport();
}

void PluginContent::ShowPreferences() {
    fileMenu->ShowPreferences();
}

void PluginContent::ShowSystemInformation() {
    fileMenu->ShowSystemInformation();
}

void PluginContent::ShowVersionInformation() {
    fileMenu->ShowVersionInformation();
}

}  // namespace cantelo
