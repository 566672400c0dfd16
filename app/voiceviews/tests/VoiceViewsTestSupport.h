#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/voicelibrary/SpeakerDataDownloadManager.h"
#include "app/voiceviews/ISpeakerControl.h"
#include "app/webservice/FermataApiClient.h"
#include "app/webservice/tests/LocalHttpServer.h"

namespace cantelo {

class SpeakerSelectionBox;
class SpeakerItemListComponent;

namespace voiceviews_test {

// The voices folder of the settings, which the tests' main points at a folder of its own.
juce::File VoicesFolder();
// A picture of the colour (a figure on a lighter ground) as PNG bytes.
juce::MemoryBlock PictureBytes(juce::Colour colour, int width = 200, int height = 114);

// A voice version whose install root is the voices folder.
VoiceInformation_V2 MakeVoice(const juce::String& fileName, const juce::String& version);
// Writes the voice's file where an installed voice lies.
void Install(const VoiceInformation_V2& voice);
SpeakerInformation_V2 MakeSpeaker(const juce::String& name, std::vector<VoiceInformation_V2> voices,
                                  const juce::String& picture = {});
// Writes the speaker's picture where the download manager puts it.
void WritePicture(const SpeakerInformation_V2& speaker, juce::Colour colour);

// A file the server holds, sent in pieces with pauses so that a transfer takes a while.
struct ServedFile {
    std::string content;
    size_t pieceBytes = 0;
    int pauseMs = 0;
};

// The web service's voice-data side: signed download addresses, then the files.
class VoiceServer {
public:
    VoiceServer();
    // Serves the voice's file and sets its digest; slow when pauseMs is set.
    void Serve(VoiceInformation_V2& voice, size_t bytes, size_t pieceBytes = 0, int pauseMs = 0);
    std::string BaseAddress() const { return server.Address() + "/api/v1"; }

private:
    ServerReply Answer(const SeenRequest& request);

    std::map<std::string, ServedFile> files;
    LocalHttpServer server;
};

// The box's owner as a song track would be: downloads go to a real download manager,
// whose finished downloads rebuild the open list; selections and deletions are recorded.
class TestSpeakerOwner : public ISpeakerControl, public SpeakerDataDownloadManager::Listener {
public:
    explicit TestSpeakerOwner(SpeakerDataDownloadManager& manager);
    ~TestSpeakerOwner() override;

    void DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) override;
    bool SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) override;
    bool GetVoiceDownloadState(const VoiceInformation_V2& voice) override;
    int GetAssetDownloadState(const VoiceInformation_V2& voice) override;
    void DeleteVoice(const std::vector<VoiceInformation_V2>& voices) override;
    juce::StringArray GetLoadedVoiceFiles() override { return loaded; }

    void VoiceDownloaded(const juce::String&, const juce::String&) override;
    void SpeakerImageDownloaded() override {}
    void VoiceDownloadFailed(const juce::String& name, const juce::String& version) override;

    SpeakerSelectionBox* box = nullptr;
    bool selectResult = true;
    juce::StringArray loaded;
    std::vector<std::string> calls;  // "select Anna 1.2.0", "download Chiara 1.0", "delete 1.0.0", ...
    std::vector<int> percentsShown;  // every percentage a paint asked for
    int downloadsFinished = 0;
    int downloadsFailed = 0;

private:
    SpeakerDataDownloadManager& manager;
};

// Seven singers in catalogue order: Anna (1.0.0 and 1.2.0 installed), Bruno (1.0 installed,
// 2.0 on the server), Chiara (1.0, on the server), Dmitri (installed, a Japanese name, sings
// Japanese and English), Emi (needs the program's version 2.0.0), Farid (no picture on
// disk), Greta (installed). Every speaker but Farid has a picture on disk.
struct SevenSpeakers {
    std::vector<SpeakerInformation_V2> speakers;
    VoiceInformation_V2 anna10, anna12, bruno10, bruno20, chiara;
};

// The web service, a download manager over it, the owner and the catalogue, over a fresh
// voices folder.
struct VoiceLibraryRig {
    // pauseMs slows the transfers of Chiara's and Bruno's voices: 200 pieces of 1 KB each.
    explicit VoiceLibraryRig(int pauseMs = 0);
    ~VoiceLibraryRig();
    const SpeakerInformation_V2& Speaker(const juce::String& name) const;

    VoiceServer server;
    std::unique_ptr<FermataApiClient> client;
    std::unique_ptr<SpeakerDataDownloadManager> manager;
    std::unique_ptr<TestSpeakerOwner> owner;
    SevenSpeakers seven;
};

// The open list of a box; null when closed.
SpeakerItemListComponent* OpenList(SpeakerSelectionBox& box);
// Every component of that class on the desktop (popup menus live in their own windows).
template <typename T>
std::vector<T*> FindShown() {
    std::vector<T*> found;
    std::function<void(juce::Component&)> walk = [&](juce::Component& parent) {
        if (auto* match = dynamic_cast<T*>(&parent)) found.push_back(match);
        for (juce::Component* child : parent.getChildren()) walk(*child);
    };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        walk(*juce::Desktop::getInstance().getComponent(i));
    return found;
}
// A real click on a popup menu's component, through its window's peer, after the
// menu's first moments in which it ignores clicks.
void ClickInMenu(juce::Component& target, juce::Point<int> local = {-1, -1});
// One mouse event with these buttons, through the component's window.
void SendMouse(juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods);
void WriteScreenshot(const juce::Image& image, const juce::String& name);

}  // namespace voiceviews_test

}  // namespace cantelo
