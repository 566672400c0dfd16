// Freezing and unlocking the track, the update check and the news, which TrackRenders,
// PluginUpdates and PluginNews carry out.
#include "app/plugincontent/PluginContent.h"
#include "app/plugincontent/PluginNews.h"
#include "app/plugincontent/PluginUpdates.h"
#include "app/plugincontent/TrackRenders.h"

namespace cantelo {

// Gives no result: the caller learns the outcome elsewhere. While the singer is freezing,
// MakeShortcutBlocker swallows mapped keys.
void PluginContent::FreezeTrack() {
    renders->Freeze();
}

void PluginContent::UnfreezeTrack() {
    renders->Unfreeze();
}

void PluginContent::CheckForUpdate(bool automatic) {
    updates->CheckForUpdate(automatic);
}

// The window calls this last in ShowContent, after it has connected the API client.
void PluginContent::StartAutomaticUpdateCheck() {
    updates->StartAutomaticUpdateCheck();
}

// Goes to the class, not to this content's updates object, so it does not depend on the state of
// one content.
void PluginContent::AllowAutomaticUpdateCheckAgain() {
    PluginUpdates::AllowAutomaticUpdateCheckAgain();
}

void PluginContent::StartInstallerDownload(const juce::File& folder) {
    updates->StartInstallerDownload(folder);
}

// Do not store the pointer: the CancelInstallerDownload message drops the download. The question
// and news box getters are likewise best asked anew.
juce::URL::DownloadTask* PluginContent::GetInstallerDownload() const {
    return updates->GetInstallerDownload();
}

juce::AlertWindow* PluginContent::GetUpdateQuestion() const {
    return updates->GetUpdateQuestion();
}

bool PluginContent::IsCheckingForUpdate() const {
    return updates->IsCheckingForUpdate();
}

bool PluginContent::IsStartingInstallerDownload() const {
    return updates->IsStartingInstallerDownload();
}

void PluginContent::ShowNewsInfo() {
    news->Show();
}

NewsList& PluginContent::GetNewsList() {
    return news->GetList();
}

juce::CallOutBox* PluginContent::GetNewsBox() const {
    return news->GetBox();
}

bool PluginContent::IsFetchingNews() const {
    return news->IsFetching();
}

}  // namespace cantelo
