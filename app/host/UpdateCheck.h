#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "app/webservice/BackgroundRequests.h"

namespace cantelo {

class FermataApiClient;
class StatusBarContainer;

// Asks the web service for the newest release, offers it, and downloads its installer
// into the program's documents folder behind a progress window. The installer is only
// shown in the file browser, never started. Requests run off the message thread; every
// window and answer is handled on it.
class UpdateCheck : private juce::Timer {
public:
    static constexpr int kPollMilliseconds = 150;
    // The answers of the question about a newer release.
    enum Answer { Yes = 1, No = 2, Ignore = 3 };

    // The requests share the client: one still running when the check goes keeps it.
    UpdateCheck(std::shared_ptr<FermataApiClient> client, juce::Component& owner, StatusBarContainer& status);
    // Stops a running download and deletes what it had written.
    ~UpdateCheck() override;

    // At start-up nothing is said unless a newer release exists that the user did not
    // choose to ignore; from the menu an up-to-date program says so.
    void CheckForUpdate(bool atStartUp);
    void ExecuteInstallerDownload();

    // Where installers go (the program's documents folder) and how a finished one is
    // shown; tests replace both.
    std::function<juce::File()> installerFolder;
    std::function<void(const juce::File&)> revealFile;

    juce::AlertWindow* GetQuestion() const { return question.getComponent(); }
    juce::AlertWindow* GetProgressWindow() const { return progressWindow.getComponent(); }
    double GetProgress() const { return progress; }
    bool IsDownloading() const { return task != nullptr; }
    // Only one download runs at a time: asking again meanwhile does nothing.
    bool IsDownloadStarting() const { return downloadStarting; }
    int GetRequestThreadCount() const { return requests.GetThreadCount(); }
    // Requests on their way, or results not yet applied.
    bool IsBusy() const { return requests.GetPendingCount() > 0; }

private:
    void OfferUpdate(const juce::String& latest, bool atStartUp);
    void StartDownload(std::unique_ptr<juce::URL::DownloadTask> newTask);
    void CancelDownload();
    void FinishDownload();
    void DropTask(bool deleteFile);
    void timerCallback() override;

    const std::shared_ptr<FermataApiClient> client;
    juce::Component& owner;
    StatusBarContainer& status;
    std::unique_ptr<juce::URL::DownloadTask> task;
    juce::Component::SafePointer<juce::AlertWindow> question;
    juce::Component::SafePointer<juce::AlertWindow> progressWindow;
    double progress = 0.0;
    bool downloadStarting = false;
    BackgroundRequests requests;

    JUCE_DECLARE_WEAK_REFERENCEABLE(UpdateCheck)
};

}  // namespace cantelo
