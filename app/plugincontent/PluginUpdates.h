#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "app/webservice/BackgroundRequests.h"

namespace cantelo {

class PluginContent;

// A plug-in content's update check and installer download. The check asks the content's
// onQueryLatestVersion off the message thread and offers a newer version in a question
// box over the content; an OK starts the installer download into the documents folder
// behind the content's progress overlay (the download is asked for off the message
// thread too, through onDownloadInstaller). Only a whole installer is kept and shown to
// the user; a cancelled, failed or replaced download loses its file, and one still
// running when the content goes is dropped. The content owns it.
class PluginUpdates : private juce::Timer {
public:
    explicit PluginUpdates(PluginContent& content);
    ~PluginUpdates() override;

    // An automatic check keeps quiet about an ignored version and about being up to date.
    void CheckForUpdate(bool automatic);
    // Only once per process, however many contents are built.
    void StartAutomaticUpdateCheck();
    static void AllowAutomaticUpdateCheckAgain();
    void StartInstallerDownload(const juce::File& folder);
    // Ends the installer download, if any, and deletes its file, whole or partial.
    void DropInstallerDownload();

    juce::URL::DownloadTask* GetInstallerDownload() const { return installerDownload.get(); }
    juce::AlertWindow* GetUpdateQuestion() const { return updateQuestion.getComponent(); }
    bool IsCheckingForUpdate() const { return updateRequests.GetPendingCount() > 0; }
    bool IsStartingInstallerDownload() const { return installerRequests.GetPendingCount() > 0; }

private:
    void OfferUpdate(bool newer, const juce::String& offered, bool automatic);
    // On the message thread: shows the progress of a download that has started.
    void ShowInstallerDownload(std::unique_ptr<juce::URL::DownloadTask> started);
    void PollInstallerDownload();
    void timerCallback() override;

    PluginContent& content;
    std::unique_ptr<juce::URL::DownloadTask> installerDownload;
    juce::Component::SafePointer<juce::AlertWindow> updateQuestion;
    BackgroundRequests updateRequests;
    BackgroundRequests installerRequests;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginUpdates)
    JUCE_DECLARE_NON_COPYABLE(PluginUpdates)
};

}  // namespace cantelo
