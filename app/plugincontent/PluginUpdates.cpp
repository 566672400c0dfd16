/*
 * Asks for the latest version, puts the question to the user and follows the installer download
 * until its end. Slow calls run as background requests whose returned function continues on the
 * message thread, and each reaches this object through a weak reference. One download is held at a
 * time: a new one drops the last, and a timer polls it to move the progress overlay and to settle
 * the result. Letting go of the task and deleting its file are separate steps, and their order
 * decides whether the file stays.
 */
#include "app/plugincontent/PluginUpdates.h"

#include <atomic>

#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/editorbase/StatusBar.h"
#include "app/plugincontent/PluginContent.h"
#include "app/webservice/WholeDownload.h"
#include "app/widgets/ProgressComponent.h"

namespace cantelo {

namespace {

constexpr const char* kUpdateTitle = "Cantelo";

// However many editors a process opens, it asks about updates on its own only once.
std::atomic<bool> automaticUpdateCheckStarted{false};

}  // namespace

PluginUpdates::PluginUpdates(PluginContent& owner) : content(owner) {}

// A download that ended whole before it was handled keeps its file; any other is deleted.
PluginUpdates::~PluginUpdates() {
    // No poll may run once the members start to go.
    stopTimer();
    if (auto* question = updateQuestion.getComponent()) delete question;
    // Releasing a whole download here leaves DropInstallerDownload with nothing to delete, and
    // that is what keeps the file.
    if (installerDownload != nullptr && IsWholeDownload(*installerDownload)) installerDownload.reset();
    DropInstallerDownload();
    masterReference.clear();
}

void PluginUpdates::CheckForUpdate(bool automatic) {
    if (!content.onQueryLatestVersion) return;
    const juce::WeakReference<PluginUpdates> self(this);
    // The query is copied into the job, so the background thread never reaches into the content,
    // which may be destroyed meanwhile. The inner function runs afterwards on the message thread,
    // where testing the weak reference is sound.
    updateRequests.Run([query = content.onQueryLatestVersion, self, automatic]() -> std::function<void()> {
        juce::String offered;
        const bool newer = query(offered);
        return [self, newer, offered, automatic] {
            if (self != nullptr) self->OfferUpdate(newer, offered, automatic);
        };
    });
}

void PluginUpdates::StartAutomaticUpdateCheck() {
    // The query is tested first, so a content without one does not use up the process's single
    // check. exchange sets the flag and returns its old value in one step, so only the first
    // caller sees false and goes on.
    if (!content.onQueryLatestVersion || automaticUpdateCheckStarted.exchange(true)) return;
    const juce::WeakReference<PluginUpdates> self(this);
    updateRequests.Run([query = content.onQueryLatestVersion, self]() -> std::function<void()> {
        juce::String offered;
        const bool newer = query(offered);
        return [self, newer, offered] {
            if (self != nullptr) self->OfferUpdate(newer, offered, true);
        };
    });
}

void PluginUpdates::AllowAutomaticUpdateCheckAgain() {
    automaticUpdateCheckStarted = false;
}

// Silence depends on who asked: an automatic check says nothing when there is no newer version,
// while one the user started always gets an answer.
void PluginUpdates::OfferUpdate(bool newer, const juce::String& offered, bool automatic) {
    if (!newer) {
        if (!automatic)
            juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                             .withIconType(juce::MessageBoxIconType::InfoIcon)
                                             .withTitle(kUpdateTitle)
                                             .withMessage(TRANS("This application is up to date."))
                                             .withButton(TRANS("OK"))
                                             .withAssociatedComponent(&content),
                                         nullptr);
        return;
    }
    // An ignored version is held back only from automatic checks; asking by hand still offers it.
    if (automatic && IsUpdateIgnored(Config::GetInstance().GetAppVersionIgnoringUpdate(), offered)) return;
    // Keeps a second check from stacking another question on top of one still open.
    if (auto* previous = updateQuestion.getComponent()) delete previous;
    auto* question = new juce::AlertWindow(
        kUpdateTitle, TRANS("A new version of the application is available.\nWould you like to download it now?"),
        juce::MessageBoxIconType::InfoIcon, &content);
    question->addButton(TRANS("OK"), PluginContent::UpdateOk, juce::KeyPress(juce::KeyPress::returnKey));
    question->addButton(TRANS("Cancel"), PluginContent::UpdateCancel, juce::KeyPress(juce::KeyPress::escapeKey));
    if (automatic) question->addButton(TRANS("Ignore"), PluginContent::UpdateIgnore);
    updateQuestion = question;
    const juce::WeakReference<PluginUpdates> self(this);
    // The box deletes itself once answered, which clears the SafePointer. Cancel, or any answer
    // other than Ignore and OK, changes nothing.
    question->enterModalState(
        true, juce::ModalCallbackFunction::create([self, offered](int answer) {
            auto* updates = self.get();
            if (updates == nullptr) return;
            if (answer == PluginContent::UpdateIgnore)
                Config::GetInstance().SetAppVersionIgnoringUpdate(offered);
            else if (answer == PluginContent::UpdateOk)
                updates->content.StartInstallerDownload(Config::GetInstance().GetDocumentsDirectory());
        }),
        true);
}

namespace {

// An installer download started for a content that is gone by the time it is handed
// over: its partial file goes with it.
struct UnclaimedInstallerDownload {
    // A unique_ptr cannot be captured by a std::function, which must be copyable, so the task
    // travels inside this struct behind a shared_ptr.
    std::unique_ptr<juce::URL::DownloadTask> task;

    ~UnclaimedInstallerDownload() {
        // Null when ShowInstallerDownload has taken the task over, or when none was started; the
        // file is then not this struct's to delete.
        if (task == nullptr) return;
        // The location is read while the task still exists, and the file is deleted only after the
        // task has ended and stopped writing to it.
        const juce::File target = task->getTargetLocation();
        task.reset();
        target.deleteFile();
    }
};

}  // namespace

// The signed link is asked for, and the transfer connected, off the message thread.
void PluginUpdates::StartInstallerDownload(const juce::File& folder) {
    if (!content.onDownloadInstaller) return;
    // A new download replaces an earlier one, whose partial file goes with it.
    DropInstallerDownload();
    const juce::WeakReference<PluginUpdates> self(this);
    installerRequests.Run([download = content.onDownloadInstaller, folder, self]() -> std::function<void()> {
        auto started = std::make_shared<UnclaimedInstallerDownload>();
        started->task = download(folder);
        return [self, started] {
            if (self != nullptr) self->ShowInstallerDownload(std::move(started->task));
        };
    });
}

void PluginUpdates::ShowInstallerDownload(std::unique_ptr<juce::URL::DownloadTask> started) {
    // Dropped again here because two starts may be pending together: neither had a task when the
    // other began, so the later arrival replaces the earlier one.
    DropInstallerDownload();
    installerDownload = std::move(started);
    // When no download could be started, a timer left from a replaced one finds nothing at its
    // next tick and hides the overlay.
    if (installerDownload == nullptr) return;
    ProgressComponent& progress = content.GetProgress();
    progress.Reset();
    // The length is -1 when the server does not tell it, so it is raised to 1 before the unsigned
    // cast: -1 becomes 1, while 5000000 stays as it is.
    const auto total = installerDownload->getTotalLength();
    progress.Start(static_cast<juce::uint64>(std::max<juce::int64>(total, 1)), PluginContent::CancelInstallerDownload,
                   TRANS("Downloading..."));
    progress.setVisible(true);
    progress.toFront(false);
    startTimer(PluginContent::kProgressIntervalMs);
}

void PluginUpdates::timerCallback() {
    PollInstallerDownload();
    content.repaint();
}

void PluginUpdates::PollInstallerDownload() {
    ProgressComponent& progress = content.GetProgress();
    // No download at this point means that it was dropped elsewhere, for DropInstallerDownload
    // leaves the timer and the overlay alone. They are put away here, without a message.
    if (installerDownload == nullptr || installerDownload->isFinished()) {
        stopTimer();
        progress.Reset();
        progress.setVisible(false);
        if (installerDownload == nullptr) return;
        // Only a whole installer, sent with success, is kept and shown.
        if (!IsWholeDownload(*installerDownload)) {
            DropInstallerDownload();
            content.ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to download the update."), 0);
            return;
        }
        const juce::File installer = installerDownload->getTargetLocation();
        // The task is released before the installer is shown, so that it no longer holds the file;
        // its location therefore has to be read first.
        installerDownload.reset();
        if (content.revealInstaller) content.revealInstaller(installer);
        return;
    }
    // A negative count cast to unsigned would turn into a huge number, so it is held at 0.
    progress.SetDone(static_cast<juce::uint64>(std::max<juce::int64>(installerDownload->getLengthDownloaded(), 0)));
}

// Ends the installer download, if any, and deletes its file, whole or partial.
void PluginUpdates::DropInstallerDownload() {
    if (installerDownload == nullptr) return;
    const juce::File target = installerDownload->getTargetLocation();
    installerDownload.reset();
    target.deleteFile();
}

}  // namespace cantelo
