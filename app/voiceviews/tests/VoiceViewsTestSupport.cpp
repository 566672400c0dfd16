/*
 * Sets up what the voice view tests run against: a local web service, a catalogue with files on
 * disk, a recording owner, and helpers for mouse events and pictures. A download goes from
 * TestSpeakerOwner to the real manager, which asks VoiceServer first for a signed address and then
 * for the file; the outcome comes back to the owner as a listener call. VoiceLibraryRig ties these
 * together and has to build them from the server upwards, since each holds a reference to the one
 * before. The voices folder is shared by the whole process, so only one rig can be in use at a
 * time.
 */
#include "app/voiceviews/tests/VoiceViewsTestSupport.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include "app/common/Config.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/SpeakerItemListComponent.h"
#include "app/voiceviews/SpeakerPicture.h"
#include "app/voiceviews/SpeakerSelectionBox.h"
#include "app/webservice/tests/SignedReplies.h"

namespace cantelo {

namespace voiceviews_test {

juce::File VoicesFolder() { return Config::GetInstance().GetVoicesDirectory(); }

juce::MemoryBlock PictureBytes(juce::Colour colour, int width, int height) {
    juce::Image image(juce::Image::RGB, width, height, true);
    {
        // The inner scope ends the Graphics before the image is encoded, so the drawing is
        // complete by then.
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(colour.brighter(0.8f), 0, 0, colour, 0, static_cast<float>(height), false));
        g.fillAll();
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        g.setColour(colour.darker(0.4f));
        g.fillEllipse(w * 0.36f, h * 0.14f, w * 0.28f, h * 0.42f);
        // The body runs from 0.6 to 1.2 of the height, so its lower rounded corners fall outside
        // the picture and only the shoulders show.
        g.fillRoundedRectangle(w * 0.22f, h * 0.6f, w * 0.56f, h * 0.6f, h * 0.2f);
    }
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return stream.getMemoryBlock();
}

VoiceInformation_V2 MakeVoice(const juce::String& fileName, const juce::String& version) {
    VoiceInformation_V2 voice;
    voice.voiceFileName = fileName;
    voice.version = version;
    // A placeholder made from the file name alone, so two versions of one file share it. Serve
    // replaces it with the digest of the real content.
    voice.hash = juce::MD5(fileName.toUTF8()).toHexString();
    voice.installRoots.entries[0] = VoicesFolder().getFullPathName();
    return voice;
}

void Install(const VoiceInformation_V2& voice) {
    const juce::File folder = GetVoiceInstallFolder(voice, VoicesFolder());
    folder.createDirectory();
    // The text is not what the voice's hash was computed from; it only puts a file in place, with
    // the version in it to tell installations apart.
    folder.getChildFile(voice.voiceFileName).replaceWithText("voice " + voice.version);
}

SpeakerInformation_V2 MakeSpeaker(const juce::String& name, std::vector<VoiceInformation_V2> voices,
                                  const juce::String& picture) {
    SpeakerInformation_V2 speaker;
    speaker.kind = 1;
    speaker.speakerName = name;
    speaker.languageName = "ja_JP";
    speaker.imageUrl = picture.isEmpty() ? juce::String() : "https://example.org/images/" + picture + "?size=2";
    speaker.voices = std::move(voices);
    return speaker;
}

// A failed assertion leaves only this function, so the caller carries on with the next speaker
// while the test is marked as failed.
void WritePicture(const SpeakerInformation_V2& speaker, juce::Colour colour) {
    const juce::File file = GetSpeakerPictureFile(speaker, VoicesFolder());
    ASSERT_NE(file, juce::File());
    file.getParentDirectory().createDirectory();
    const juce::MemoryBlock bytes = PictureBytes(colour);
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}

// The lambda reads files, which is declared before server and therefore exists before the first
// request and until the server has gone.
VoiceServer::VoiceServer() : server([this](const SeenRequest& request) { return Answer(request); }) {}

// Changes the hash of the voice passed in, so it must run before that voice is copied into a
// speaker. Files are kept by name alone: serving a second version under the same file name
// replaces the first.
void VoiceServer::Serve(VoiceInformation_V2& voice, size_t bytes, size_t pieceBytes, int pauseMs) {
    std::string content(bytes, 'v');
    // The name makes files of equal size differ in their digests. It also adds to the length:
    // Chiara.voice served with 204800 bytes is 204812 bytes long.
    content += voice.voiceFileName.toStdString();
    voice.hash = juce::MD5(content.data(), content.size()).toHexString();
    server.ClearRequests();  // orders the change after the answers given so far
    files[voice.voiceFileName.toStdString()] = {content, pieceBytes, pauseMs};
}

ServerReply VoiceServer::Answer(const SeenRequest& request) {
    const juce::StringArray parts = juce::StringArray::fromTokens(juce::String(request.target), "/", "");
    // "", api, v1, kind of file, name, version, download
    if (parts.size() == 7 && parts[1] == "api") {
        // The version in the request plays no part, and a name that is not served still gets a
        // signed address; the 404 comes when the file itself is fetched.
        const std::string name = juce::URL::removeEscapeChars(parts[4]).toStdString();
        return service_test::SignedReply(request, server.Address() + "/files/" + name);
    }
    ServerReply reply;
    const auto found = files.find(request.target.substr(7));
    if (request.target.rfind("/files/", 0) != 0 || found == files.end()) {
        reply.status = 404;
        return reply;
    }
    reply.body = found->second.content;
    reply.pieceBytes = found->second.pieceBytes;
    reply.pauseMs = found->second.pauseMs;
    return reply;
}

// Registers for as long as the owner lives, so the manager must outlive it.
TestSpeakerOwner::TestSpeakerOwner(SpeakerDataDownloadManager& downloads) : manager(downloads) {
    manager.AddListener(this);
}

TestSpeakerOwner::~TestSpeakerOwner() { manager.RemoveListener(this); }

void TestSpeakerOwner::DownloadVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    calls.push_back("download " + (speaker.speakerName + " " + voice.version).toStdString());
    manager.DownloadVoice(speaker, voice);
}

// Nothing is selected here: the call is recorded and the test decides the answer beforehand
// through selectResult.
bool TestSpeakerOwner::SelectVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    calls.push_back("select " + (speaker.speakerName + " " + voice.version).toStdString());
    return selectResult;
}

bool TestSpeakerOwner::GetVoiceDownloadState(const VoiceInformation_V2& voice) {
    return manager.GetVoiceDownloadState(voice);
}

// Each query adds an entry, repeated values included, so the last entry is the percentage most
// recently handed to the view.
int TestSpeakerOwner::GetAssetDownloadState(const VoiceInformation_V2& voice) {
    const int percent = manager.GetAssetDownloadState(voice);
    percentsShown.push_back(percent);
    return percent;
}

// Only records the request, and the files stay on disk. Two versions give one entry such as
// "delete 1.0.0 1.2.0".
void TestSpeakerOwner::DeleteVoice(const std::vector<VoiceInformation_V2>& voices) {
    std::string call = "delete";
    for (const auto& voice : voices) call += " " + voice.version.toStdString();
    calls.push_back(call);
}

void TestSpeakerOwner::VoiceDownloaded(const juce::String&, const juce::String&) {
    ++downloadsFinished;
    // box is a plain pointer set by the test, which must clear it before the box is destroyed.
    // Null means there is no list to refresh.
    if (box != nullptr) box->RefreshVoiceList();
}

// Unlike a finished download, a failed one leaves the open list as it is.
void TestSpeakerOwner::VoiceDownloadFailed(const juce::String&, const juce::String&) { ++downloadsFailed; }

// Clears the voices folder first, so that nothing installed or downloaded under an earlier rig
// counts as installed here. The server member is already constructed, so its address can go to the
// client.
VoiceLibraryRig::VoiceLibraryRig(int pauseMs) {
    VoicesFolder().deleteRecursively();
    VoicesFolder().createDirectory();
    client = std::make_unique<FermataApiClient>(juce::URL(server.BaseAddress()), service_test::ResponseKeyList());
    manager = std::make_unique<SpeakerDataDownloadManager>(*client, VoicesFolder());
    owner = std::make_unique<TestSpeakerOwner>(*manager);

    SevenSpeakers& s = seven;
    s.anna10 = MakeVoice("Anna.voice", "1.0.0");
    s.anna12 = MakeVoice("Anna.voice", "1.2.0");
    s.anna12.subLanguages = {"en_US"};
    s.bruno10 = MakeVoice("Bruno.voice", "1.0");
    s.bruno20 = MakeVoice("Bruno.voice", "2.0");
    s.chiara = MakeVoice("Chiara.voice", "1.0");
    // Comes before the speakers are put together: MakeSpeaker receives copies, and those need the
    // hash that Serve sets.
    server.Serve(s.chiara, 200 * 1024, 1024, pauseMs);
    server.Serve(s.bruno20, 200 * 1024, 1024, pauseMs);
    VoiceInformation_V2 dmitri = MakeVoice("Dmitri.voice", "3.1");
    dmitri.subLanguages = {"en_US"};
    VoiceInformation_V2 emi = MakeVoice("Emi.voice", "1.0");
    emi.activeAfterThisVersion = "2.0.0";
    const VoiceInformation_V2 farid = MakeVoice("Farid.voice", "1.0");
    const VoiceInformation_V2 greta = MakeVoice("Greta.voice", "0.9");
    // The list's type is spelled out because the pointers differ in constness and could not be
    // deduced as one type. Emi and Farid are neither installed nor served, so downloading either
    // ends in a 404.
    for (const VoiceInformation_V2* installed : std::initializer_list<const VoiceInformation_V2*>{&s.anna10, &s.anna12, &s.bruno10, &dmitri, &greta}) Install(*installed);

    s.speakers = {MakeSpeaker("Anna", {s.anna10, s.anna12}, "anna.png"),
                  MakeSpeaker("Bruno", {s.bruno10, s.bruno20}, "bruno.png"),
                  MakeSpeaker("Chiara", {s.chiara}, "chiara.png"),
                  MakeSpeaker("Dmitri", {dmitri}, "dmitri.png"),
                  MakeSpeaker("Emi", {emi}, "emi.png"),
                  MakeSpeaker("Farid", {farid}, "farid.png"),
                  MakeSpeaker("Greta", {greta}, "greta.jpg")};
    // Index 3 is Dmitri. The bytes are UTF-8, which has to be said through CharPointer_UTF8, as a
    // plain char string is taken for ASCII.
    s.speakers[3].localizedInfos.push_back({"ja", juce::String(juce::CharPointer_UTF8("\xe3\x83\x89\xe3\x83\x9f\xe3\x83\x88\xe3\x83\xaa")), {}});
    s.speakers[3].localizedInfos.push_back({"en", "Dmitri", {}});
    // Colours go with speakers by index. The empty sixth one holds the place of Farid, index 5,
    // whose picture is left out below; without it Greta would have no colour.
    const juce::Colour colours[] = {juce::Colour(0xffd0605e), juce::Colour(0xff5e8fd0), juce::Colour(0xff5ed08a),
                                    juce::Colour(0xffb05ed0), juce::Colour(0xffd0a65e), {}, juce::Colour(0xff5ec8d0)};
    for (size_t i = 0; i < s.speakers.size(); ++i)
        if (i != 5) WritePicture(s.speakers[i], colours[i]);
}

// Users go before what they use: the owner deregisters from a living manager, and the manager goes
// before its client. The server is a member and ends after this body.
VoiceLibraryRig::~VoiceLibraryRig() {
    owner.reset();
    manager.reset();
    client.reset();
}

// Throws for an unknown name, so a misspelt one fails the test at once. The reference holds until
// the speakers vector is changed.
const SpeakerInformation_V2& VoiceLibraryRig::Speaker(const juce::String& name) const {
    for (const auto& speaker : seven.speakers)
        if (speaker.speakerName == name) return speaker;
    throw std::logic_error("no such speaker");
}

SpeakerItemListComponent* OpenList(SpeakerSelectionBox& box) {
    juce::CallOutBox* callout = box.GetCallOutBox();
    // No callout means the list is closed. Below, only the callout's direct children are looked
    // at.
    if (callout == nullptr) return nullptr;
    for (juce::Component* child : callout->getChildren())
        if (auto* list = dynamic_cast<SpeakerItemListComponent*>(child)) return list;
    return nullptr;
}

void ClickInMenu(juce::Component& target, juce::Point<int> local) {
    // A negative x, as in the default argument, stands for the centre of the component.
    if (local.x < 0) local = target.getLocalBounds().getCentre();
    juce::ComponentPeer* peer = target.getPeer();
    ASSERT_NE(peer, nullptr);
    const juce::Point<float> at = peer->getComponent().getLocalPoint(&target, local).toFloat();
    // Menus follow the pointer itself, not only the events.
    juce::Desktop::setMousePosition(target.localPointToGlobal(local));
    const juce::int64 now = juce::Time::currentTimeMillis();
    const auto send = [peer, at](juce::ModifierKeys mods, juce::int64 time) {
        // Code that asks JUCE for the current buttons, rather than looking at the event, then sees
        // the same state.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods, 1.0f, 0.0f, time);
    };
    send(juce::ModifierKeys(), now);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(400);
    // The press is stamped 500 ms after the move and the release 100 ms after the press. These are
    // fixed offsets from one reading of the clock, not the times at which the events are sent.
    send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), now + 500);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    send(juce::ModifierKeys(), now + 600);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
}

void SendMouse(juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods) {
    juce::ComponentPeer* peer = target.getPeer();
    ASSERT_NE(peer, nullptr);
    // The modifiers stay set after the call, so a test that sends a press must also send the
    // release. No messages are dispatched here.
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                           peer->getComponent().getLocalPoint(&target, local).toFloat(), mods, 1.0f, 0.0f,
                           juce::Time::currentTimeMillis());
}

void WriteScreenshot(const juce::Image& image, const juce::String& name) {
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile("screenshots");
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name + ".png");
    // FileOutputStream appends to an existing file, so without this a new picture would land
    // behind the old one's bytes.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk()) << file.getFullPathName();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
}

}  // namespace voiceviews_test

}  // namespace cantelo
