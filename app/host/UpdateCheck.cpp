/*
 * Leads from a version check to an installer on disk: CheckForUpdate fetches the newest version,
 * OfferUpdate asks, ExecuteInstallerDownload requests the transfer, StartDownload takes it over,
 * and a timer polls it until FinishDownload keeps or deletes the file. The task member holds the
 * transfer and downloadStarting covers the gap before it arrives, so together they hold off a
 * second download. Callbacks reach the object through a weak reference, because requests and
 * answers can come back after it is gone.
 */
#include "app/host/UpdateCheck.h"

#include "app/common/AppVersion.h"
#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/editorbase/StatusBar.h"
#include "app/webservice/FermataApiClient.h"
#include "app/webservice/ServiceAnswers.h"
#include "app/webservice/WholeDownload.h"

namespace cantelo {

namespace {

constexpr const char* kTitle = "Cantelo";

// A download started for a window that is gone by the time it is handed over: its
// partial file goes with it.
struct UnclaimedDownload {
    std::unique_ptr<juce::URL::DownloadTask> task;

    // Does nothing once StartDownload has been given the task, as moving it out leaves null here.
    // Otherwise the path is read first, the task is freed to let go of the file, and only then is
    // the file deleted.
    ~UnclaimedDownload() {
        if (task == nullptr) return;
        const juce::File target = task->getTargetLocation();
        task.reset();
        target.deleteFile();
    }
};

}  // namespace

// The documents folder is looked up when a download starts, not here, so a change of the setting
// in between is followed.
UpdateCheck::UpdateCheck(std::shared_ptr<FermataApiClient> webClient, juce::Component& ownerComponent,
                         StatusBarContainer& statusBar)
    : installerFolder([] { return Config::GetInstance().GetDocumentsDirectory(); }),
      revealFile([](const juce::File& file) { file.revealToUser(); }),
      client(std::move(webClient)),
      owner(ownerComponent),
      status(statusBar) {}

// The windows go first: the progress bar refers to a member of this object. A window the toolkit
// has already deleted leaves its SafePointer null, so none is deleted twice.
UpdateCheck::~UpdateCheck() {
    stopTimer();
    if (auto* window = question.getComponent()) delete window;
    if (auto* window = progressWindow.getComponent()) delete window;
    // A download that ended before its result was handled is kept only if it is whole.
    if (task != nullptr) DropTask(!IsWholeDownload(*task));
}

void UpdateCheck::CheckForUpdate(bool atStartUp) {
    const std::shared_ptr<FermataApiClient> webClient = client;
    const juce::WeakReference<UpdateCheck> self(this);
    // The worker uses its own copies and leaves the members alone; self is tested only in the
    // returned function, which applies the result.
    requests.Run([webClient, self, atStartUp]() -> std::function<void()> {
        juce::String latest;
        const bool known = webClient->FetchLatestEditorInfo(latest) == kServiceSuccess;
        return [self, atStartUp, latest, known] {
            if (self == nullptr) return;
            if (known && CompareVersionStrings(latest, kApplicationVersion) > 0) {
                self->OfferUpdate(latest, atStartUp);
            } else if (!atStartUp) {
                juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                                 .withIconType(juce::MessageBoxIconType::InfoIcon)
                                                 .withTitle(kTitle)
                                                 .withMessage(TRANS("This application is up to date."))
                                                 .withButton(TRANS("OK"))
                                                 .withAssociatedComponent(&self->owner),
                                             nullptr);
            }
        };
    });
}

void UpdateCheck::OfferUpdate(const juce::String& latest, bool atStartUp) {
    if (atStartUp && IsUpdateIgnored(Config::GetInstance().GetAppVersionIgnoringUpdate(), latest)) return;
    // A check made while an earlier question is still open replaces it, as there is room for one
    // window only.
    if (auto* previous = question.getComponent()) delete previous;
    auto* window = new juce::AlertWindow(
        kTitle, TRANS("A new version of the application is available.\nWould you like to download it now?"),
        juce::MessageBoxIconType::InfoIcon, &owner);
    window->addButton(TRANS("Yes"), Yes, juce::KeyPress(juce::KeyPress::returnKey));
    window->addButton(TRANS("No"), No, juce::KeyPress(juce::KeyPress::escapeKey));
    // Only the start-up question can be ignored, since only the start-up check reads the ignored
    // version.
    if (atStartUp) window->addButton(TRANS("Ignore"), Ignore);
    question = window;
    const juce::WeakReference<UpdateCheck> self(this);
    // The toolkit deletes the window after its answer, so question turns null by itself. The
    // version is captured by value because the answer comes after this call has returned.
    window->enterModalState(true, juce::ModalCallbackFunction::create([self, latest](int answer) {
                                if (self == nullptr) return;
                                if (answer == Yes)
                                    self->ExecuteInstallerDownload();
                                else if (answer == Ignore)
                                    Config::GetInstance().SetAppVersionIgnoringUpdate(latest);
                            }),
                            true);
}

void UpdateCheck::ExecuteInstallerDownload() {
    // A task that has finished but has not been handled yet does not block a new download.
    if (downloadStarting || (task != nullptr && !task->isFinished())) return;
    downloadStarting = true;
    if (auto* window = progressWindow.getComponent()) {
        // Closed with -1 because 0 is the Cancel button's answer and would drop the task.
        window->exitModalState(-1);
        progressWindow = nullptr;
    }
    const std::shared_ptr<FermataApiClient> webClient = client;
    const juce::File folder = installerFolder ? installerFolder() : juce::File();
    const juce::WeakReference<UpdateCheck> self(this);
    requests.Run([webClient, folder, self]() -> std::function<void()> {
        // A std::function must be copyable and the task can only be moved, so it travels in a
        // shared holder.
        auto started = std::make_shared<UnclaimedDownload>();
        started->task = webClient->DownloadEditorUpdate(folder);
        return [self, started] {
            if (self == nullptr) return;
            self->downloadStarting = false;
            self->StartDownload(std::move(started->task));
        };
    });
}

void UpdateCheck::StartDownload(std::unique_ptr<juce::URL::DownloadTask> newTask) {
    if (newTask == nullptr) {
        status.ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to download the update."), 0);
        return;
    }
    // A new download replaces one still running, whose partial file goes with it.
    if (task != nullptr) DropTask(!task->isFinished());
    task = std::move(newTask);
    // Without a known length there is no share to show, so the transfer runs with no window and no
    // Cancel button.
    if (task->getTotalLength() > 0) {
        auto* window = new juce::AlertWindow(kTitle, "Downloading...", juce::MessageBoxIconType::NoIcon);
        progressWindow = window;
        progress = 0.0;
        // The bar keeps a reference to progress and reads it as it redraws; the timer only has to
        // store new values.
        window->addProgressBarComponent(progress);
        window->addButton(TRANS("Cancel"), 0);
        const juce::WeakReference<UpdateCheck> self(this);
        window->enterModalState(false, juce::ModalCallbackFunction::create([self](int result) {
                                    if (self != nullptr && result == 0) self->CancelDownload();
                                }),
                                true);
    }
    startTimer(kPollMilliseconds);
}

void UpdateCheck::CancelDownload() {
    progressWindow = nullptr;
    if (task == nullptr) return;
    stopTimer();
    DropTask(true);
}

void UpdateCheck::DropTask(bool deleteFile) {
    if (task == nullptr) return;
    const juce::File target = task->getTargetLocation();
    task.reset();  // stops the transfer and closes the file
    if (deleteFile) target.deleteFile();
}

void UpdateCheck::timerCallback() {
    // Finished covers failure too; FinishDownload tells the two apart.
    if (task == nullptr || task->isFinished()) {
        FinishDownload();
        return;
    }
    if (task->getTotalLength() > 0)
        progress = static_cast<double>(task->getLengthDownloaded()) / static_cast<double>(task->getTotalLength());
}

// Only a whole installer, sent with success, is kept and shown; anything else is
// deleted and reported.
void UpdateCheck::FinishDownload() {
    stopTimer();
    if (auto* window = progressWindow.getComponent()) {
        window->exitModalState(-1);
        progressWindow = nullptr;
    }
    if (task == nullptr) return;
    // The verdict and the path are read before DropTask, which frees the task they come from.
    const bool complete = IsWholeDownload(*task);
    const juce::File target = task->getTargetLocation();
    DropTask(!complete);
    if (!complete) {
        status.ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to download the update."), 0);
        return;
    }
    if (revealFile) revealFile(target);
}

}  // namespace cantelo
