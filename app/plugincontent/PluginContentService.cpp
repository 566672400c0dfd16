// Freezing and unlocking the track, the update check with its installer download, and
// the news box.
#include <atomic>

#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/editorbase/StatusBar.h"
#include "app/news/NewsComponent.h"
#include "app/news/NewsInfoButton.h"
#include "app/plugincontent/ControlPanel.h"
#include "app/plugincontent/PluginContent.h"
#include "app/singer/Singer.h"
#include "app/webservice/NewsList.h"
#include "app/widgets/ProgressComponent.h"

namespace {

constexpr const char* kUpdateTitle = "Cantelo";
constexpr int kNewsWidth = 400;
constexpr int kNewsTop = 34;
constexpr int kNewsBottomGap = 48;
constexpr int kNewsHeaderHeight = 31;
constexpr float kNewsFontHeight = 16.0f;

// However many editors a process opens, it asks about updates on its own only once.
std::atomic<bool> automaticUpdateCheckStarted{false};

juce::Array<int> ReadNewsIds() {
    juce::Array<int> ids;
    for (const int id : Config::GetInstance().GetAlreadyReadNewsList()) ids.add(id);
    return ids;
}

}  // namespace

void PluginContent::FreezeTrack() {
    Singer& singer = GetSinger();
    const auto total = singer.GetLengthInSamples();
    progress->Reset();
    progress->Start(total, CancelFreeze, TRANS("Freezing now..."));
    if (total == 0) return;
    if (!singer.Freeze()) {
        ShowStatusMessage(StatusBar::Kind::Failure, TRANS("Failed to Freeze."), 0);
        controlPanel->SetFreezeButtonState(false);
        return;
    }
    ResumeProgress();
}

void PluginContent::UnfreezeTrack() {
    GetSinger().Unfreeze();
    controlPanel->SetFreezeButtonState(false);
}

void PluginContent::CheckForUpdate(bool automatic) {
    if (!onQueryLatestVersion) return;
    const juce::WeakReference<PluginContent> self(this);
    updateRequests.Run([query = onQueryLatestVersion, self, automatic]() -> std::function<void()> {
        juce::String offered;
        const bool newer = query(offered);
        return [self, newer, offered, automatic] {
            if (self != nullptr) self->OfferUpdate(newer, offered, automatic);
        };
    });
}

void PluginContent::StartAutomaticUpdateCheck() {
    if (!onQueryLatestVersion || automaticUpdateCheckStarted.exchange(true)) return;
    const juce::WeakReference<PluginContent> self(this);
    updateRequests.Run([query = onQueryLatestVersion, self]() -> std::function<void()> {
        juce::String offered;
        const bool newer = query(offered);
        return [self, newer, offered] {
            if (self != nullptr) self->OfferUpdate(newer, offered, true);
        };
    });
}

void PluginContent::AllowAutomaticUpdateCheckAgain() {
    automaticUpdateCheckStarted = false;
}

void PluginContent::OfferUpdate(bool newer, const juce::String& offered, bool automatic) {
    if (!newer) {
        if (!automatic)
            juce::AlertWindow::showAsync(juce::MessageBoxOptions()
                                             .withIconType(juce::MessageBoxIconType::InfoIcon)
                                             .withTitle(kUpdateTitle)
                                             .withMessage(TRANS("This application is up to date."))
                                             .withButton(TRANS("OK"))
                                             .withAssociatedComponent(this),
                                         nullptr);
        return;
    }
    if (automatic && IsUpdateIgnored(Config::GetInstance().GetAppVersionIgnoringUpdate(), offered)) return;
    if (auto* previous = updateQuestion.getComponent()) delete previous;
    auto* question = new juce::AlertWindow(
        kUpdateTitle, TRANS("A new version of the application is available.\nWould you like to download it now?"),
        juce::MessageBoxIconType::InfoIcon, this);
    question->addButton(TRANS("OK"), UpdateOk, juce::KeyPress(juce::KeyPress::returnKey));
    question->addButton(TRANS("Cancel"), UpdateCancel, juce::KeyPress(juce::KeyPress::escapeKey));
    if (automatic) question->addButton(TRANS("Ignore"), UpdateIgnore);
    updateQuestion = question;
    const juce::WeakReference<PluginContent> self(this);
    question->enterModalState(true, juce::ModalCallbackFunction::create([self, offered](int answer) {
                                  auto* content = self.get();
                                  if (content == nullptr) return;
                                  if (answer == UpdateIgnore)
                                      Config::GetInstance().SetAppVersionIgnoringUpdate(offered);
                                  else if (answer == UpdateOk)
                                      content->StartInstallerDownload(Config::GetInstance().GetDocumentsDirectory());
                              }),
                              true);
}

void PluginContent::ShowNewsInfo() {
    const int height = juce::jmax(0, getHeight() - kNewsBottomGap);
    auto panel = std::make_unique<NewsComponent>(*newsList, ReadNewsIds(), kNewsWidth, height, kNewsHeaderHeight,
                                                 juce::Font(kNewsFontHeight),
                                                 Config::GetInstance().GetDisplayLanguage());
    panel->setSize(kNewsWidth, height);
    const juce::WeakReference<PluginContent> self(this);
    panel->onClosed = [self](const juce::Array<int>& readIds) {
        auto* content = self.get();
        if (content == nullptr) return;
        Config::GetInstance().SetAlreadyReadNewsList(std::vector<int>(readIds.begin(), readIds.end()));
        content->newsButton->SetHasNewArrivals(content->newsList->HasNewArrivals(readIds));
    };
    const int width = juce::jmin(getWidth(), kNewsWidth);
    const juce::Rectangle<int> area(getWidth() - width, kNewsTop, width,
                                    getHeight() > kNewsTop ? getHeight() - kNewsTop : 0);
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(panel), newsButton->getBounds(), this);
    box.setArrowSize(0.0f);
    box.setDismissalMouseClicksAreAlwaysConsumed(true);
    box.updatePosition(newsButton->getBounds(), area);
    newsBox = &box;
}
