#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "SingerApp/VocalBridgeARA/tests/AraTestHost.h"
#include "SingerApp/tests/InstrumentHost.h"
#include "SingerApp/tests/PluginEditorHostWindow.h"
#include "app/host/DemoContent.h"
#include "app/host/tests/SungPitch.h"
#include "app/plugincontent/ControlPanelLayout.h"
#include "app/plugincontent/PluginContentLayout.h"
#include "app/plugincontent/RecordingButtons.h"
#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "app/widgets/tests/Screenshots.h"

// The plug-ins as a user has them: the install command puts the two bundles into a new
// user's ~/.vst3, the host program's first start installs its demo voice, and nothing
// else tells the plug-ins where their files are (no CANTELO_INSTALL_DIR). The tests
// follow that user's story in their order: the editor before any voice is installed,
// the demo voice's install, the instrument, then the ARA plug-in with the instrument's
// song.

namespace cantelo {

namespace {

constexpr juce::int64 kQuarter = 24000;  // at 120 BPM and 48 kHz
constexpr int kBlock = 480;
// The notes the host sends, one a quarter from the second quarter on.
const int kPitches[] = {62, 66, 69};

const char* const kServiceAnswer =
    R"([{"voices":{"name":"Elsewhere","type":{"id":1},"language":{"name":"ja_JP"},"speaker":{"name":"Elsewhere"},)"
    R"("voicefiles":[{"name":"Elsewhere.nvv","version":"1.0.0","hash":"0"}]}}])";

// A fresh home folder for the user, below a folder of its own.
juce::File Home() {
    static const juce::File home = [] {
        const juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getChildFile("cantelo-installed-" + juce::String(juce::Time::currentTimeMillis()));
        root.getChildFile("home").createDirectory();
        return root.getChildFile("home");
    }();
    return home;
}

class InstalledBundles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("HOME", Home().getFullPathName().toRawUTF8(), 1);
        for (const char* variable : {"CANTELO_INSTALL_DIR", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) unsetenv(variable);
        const juce::String install = "'" + juce::String(CANTELO_SOURCE_DIR) + "/scripts/install-plugins.sh' '" +
                                     juce::String(CANTELO_BINARY_DIR) + "' >/dev/null";
        installed = std::system(install.toRawUTF8()) == 0;
        voices = Home().getChildFile(".config/Nadirwave/Cantelo/voices/Singer");
        // What the service listed at the user's last fetch: a voice not installed here.
        SaveVoiceCatalogue(voices, kServiceAnswer);
    }
    static void TearDownTestSuite() { Home().getParentDirectory().deleteRecursively(); }

    static juce::File Bundle(const char* name) { return Home().getChildFile(".vst3").getChildFile(name); }

    static inline bool installed = false;
    static inline bool demoInstalled = false;
    static inline juce::File voices;
    // The song the instrument's test made, for the ARA plug-in's.
    static inline juce::MemoryBlock instrumentState;
};

// The middle of the Transfer button's dot in the editor at its first size.
juce::Point<int> TransferDot() {
    PluginContentLayout::Input input;
    input.width = 1024;
    input.height = 576;
    input.statusBarHeight = PluginContentLayout::StatusBarHeight(input.height);
    const auto column = PluginContentLayout::Compute(input).controlPanel;
    const auto row = plugincontent::ControlPanelLayout::Compute(column.getWidth(), column.getHeight(), true).transfer;
    return column.getPosition() + row.getPosition() +
           plugincontent::TransferButton::DotArea(row.getWidth(), row.getHeight()).getCentre();
}

// The bounds of the pixels inside the area where the two pictures differ.
juce::Rectangle<int> DifferingArea(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area) {
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    juce::Rectangle<int> differing;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y)) {
                const juce::Rectangle<int> pixel(x, y, 1, 1);
                differing = differing.isEmpty() ? pixel : differing.getUnion(pixel);
            }
    return differing;
}

// The pixels of the area that show what the earlier picture showed there and the later
// one does not: what a window left behind when it went.
int PixelsStillShown(const juce::Image& now, const juce::Image& gone, const juce::Image& beneath,
                     juce::Rectangle<int> area) {
    int shown = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            shown += now.getPixelAt(x, y) == gone.getPixelAt(x, y) && gone.getPixelAt(x, y) != beneath.getPixelAt(x, y);
    return shown;
}

juce::ValueTree StateTree(const juce::MemoryBlock& state) {
    return juce::ValueTree::readFromData(state.getData(), state.getSize());
}

int NotesIn(const juce::ValueTree& tree) {
    int notes = tree.hasType("Note") ? 1 : 0;
    for (const auto& child : tree) notes += NotesIn(child);
    return notes;
}

// Channel 0 of the blocks from the song's start over five quarters.
std::vector<float> PlayFiveQuarters(const std::function<juce::AudioBuffer<float>(juce::int64)>& play) {
    std::vector<float> played;
    for (juce::int64 position = 0; position < 5 * kQuarter; position += kBlock) {
        const juce::AudioBuffer<float> block = play(position);
        for (int i = 0; i < block.getNumSamples(); ++i) played.push_back(block.getSample(0, i));
    }
    return played;
}

// The sung pitch in the middle of each note's quarter, in cents from the note.
std::vector<double> CentsOff(const std::vector<float>& played) {
    std::vector<double> cents;
    for (size_t k = 0; k < std::size(kPitches); ++k) {
        const auto middle = static_cast<size_t>((static_cast<juce::int64>(k) + 1) * kQuarter + kQuarter / 2);
        const double f0 = SungPitch::FundamentalOf(played, middle - 2400, 4800);
        cents.push_back(f0 > 0.0 ? SungPitch::CentsBetween(f0, kPitches[k]) : 9999.0);
    }
    return cents;
}

}  // namespace

// Before the demo voice is installed the instrument's editor has no voice: its voice box
// shows the hint, the whole bubble inside the editor, and the voice list it opens leaves
// the piano roll as it found it when it closes.
TEST_F(InstalledBundles, TheEditorWithoutAVoiceShowsItsHintWholeAndTheVoiceListLeavesNothingBehind) {
    ASSERT_TRUE(installed);
    InstrumentHosting::UseBundle(Bundle("Cantelo Song.vst3").getFullPathName());
    InstrumentHosting::HostedInstrument hosted(2, kBlock);
    ASSERT_NE(hosted.instance, nullptr);
    PluginEditorHostWindow window(*hosted.instance);
    ASSERT_NE(window.editor, nullptr);
    window.PointerAway();
    const juce::Image hint = window.Grab();
    ASSERT_TRUE(hint.isValid());
    EXPECT_TRUE(SaveScreenshot(hint, "installed_instrument_voice_hint"));

    window.ClickAt({50, 29});  // the voice box
    const juce::Image list = window.Grab();
    EXPECT_TRUE(SaveScreenshot(list, "installed_instrument_voice_list"));
    window.ClickAt({1000, 300});  // outside the list, on the piano roll
    window.PointerAway();
    const juce::Image closed = window.Grab();
    EXPECT_TRUE(SaveScreenshot(closed, "installed_instrument_voice_list_closed"));

    // The bubble: what the hint picture has that the closed one lacks, near the voice box.
    const juce::Rectangle<int> bubble = DifferingArea(hint, closed, {0, 0, 700, 250});
    ASSERT_FALSE(bubble.isEmpty());
    EXPECT_GT(bubble.getY(), 0) << "the bubble meets the editor's top edge";
    EXPECT_GT(bubble.getX(), 100) << "the bubble covers the voice box";
    // The list covered the piano roll; below the bubble nothing of it may stay.
    const juce::Rectangle<int> covered = DifferingArea(list, hint, {100, bubble.getBottom() + 8, 924, 400});
    ASSERT_GT(covered.getWidth(), 200);
    EXPECT_LT(PixelsStillShown(closed, list, hint, covered), covered.getWidth() * covered.getHeight() / 100);
    window.PointerAway();
}

// Both bundles lie in ~/.vst3 with everything they read in their Resources folder; the
// demo voice, installed as the host's first start installs it, is listed beside the
// service's voices in the catalogue saved beside the voices.
TEST_F(InstalledBundles, TheInstallCommandAndTheDemoVoiceLeaveWhatThePluginsNeed) {
    ASSERT_TRUE(installed);
    demoInstalled = DemoContent::InstallVoice(juce::File(CANTELO_DEMO_FOLDER), voices);
    ASSERT_TRUE(demoInstalled);
    for (const char* name : {"Cantelo Song.vst3", "Cantelo Song ARA Plugin.vst3"}) {
        const juce::File resources = Bundle(name).getChildFile("Contents/Resources");
        EXPECT_TRUE(resources.getChildFile("libonnxruntime.so.1.18.0").existsAsFile()) << name;
        EXPECT_TRUE(resources.getChildFile("dic/Singer/japanese.utf_8.table").existsAsFile()) << name;
        EXPECT_TRUE(resources.getChildFile("docs/third-party/NOTICES.txt").existsAsFile()) << name;
    }
    VoiceCatalogue saved;
    saved.installRoots.entries[0] = voices.getFullPathName();
    ASSERT_TRUE(ReadSavedVoiceCatalogue(voices, saved));
    ASSERT_EQ(saved.speakers.size(), 2u);
    EXPECT_EQ(saved.speakers[0].speakerName, "Elsewhere");
    EXPECT_EQ(saved.speakers[1].speakerName, "Tiny");
}

// The instrument takes the demo voice by itself, records the notes the host sends while
// its Transfer button is on, transfers them into the song, and sings them at their
// pitches when the host plays.
TEST_F(InstalledBundles, TheInstrumentSingsTransferredNotesAtTheirPitches) {
    ASSERT_TRUE(installed && demoInstalled);
    InstrumentHosting::UseBundle(Bundle("Cantelo Song.vst3").getFullPathName());
    InstrumentHosting::HostedInstrument hosted(2, kBlock);
    ASSERT_NE(hosted.instance, nullptr);
    PluginEditorHostWindow window(*hosted.instance);
    ASSERT_NE(window.editor, nullptr);
    ASSERT_TRUE(TestWindow::PumpUntil([&] {
        return StateTree(hosted.State()).getChildWithName("VoiceInformation")["VoiceFileName"].toString() == "Tiny.nvv";
    })) << StateTree(hosted.State()).toXmlString();

    window.ClickAt(TransferDot());
    for (juce::int64 position = 0; position < 5 * kQuarter; position += kBlock) {
        juce::MidiBuffer midi;
        const auto quarter = static_cast<size_t>(position / kQuarter);
        if (position % kQuarter == 0) {
            if (quarter >= 2 && quarter <= std::size(kPitches) + 1)
                midi.addEvent(juce::MidiMessage::noteOff(1, kPitches[quarter - 2]), 0);
            if (quarter >= 1 && quarter <= std::size(kPitches))
                midi.addEvent(juce::MidiMessage::noteOn(1, kPitches[quarter - 1], 0.8f), 0);
        }
        hosted.Play(position, kBlock, true, midi);
        TestWindow::Pump(2);
    }
    TestWindow::Pump(100);
    window.ClickAt(TransferDot());
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return NotesIn(StateTree(hosted.State())) == 3; }));

    const std::vector<float> played =
        PlayFiveQuarters([&](juce::int64 position) { return hosted.Play(position, kBlock); });
    for (const double cents : CentsOff(played)) EXPECT_LT(std::abs(cents), 50.0);
    instrumentState = hosted.State();
    window.PointerAway();
}

// The ARA plug-in, bound to a document of the project's ARA host, sings the song the
// instrument made (the per-track state both plug-ins keep) at the notes' pitches.
TEST_F(InstalledBundles, TheAraPluginSingsTheSongAtItsPitches) {
    ASSERT_TRUE(installed && demoInstalled);
    ASSERT_GT(instrumentState.getSize(), 0u) << "the instrument's test made no song";
    AraHosting::UseBundle(Bundle("Cantelo Song ARA Plugin.vst3").getFullPathName());
    AraHosting::AraDocument document({{0.0, 0.0}, {1.0, 2.0}});
    ASSERT_TRUE(document.IsValid());
    AraHosting::BoundInstance* bound = document.BindInstance(document.AddRegionSequence(), kBlock);
    ASSERT_NE(bound, nullptr);
    bound->SetState(instrumentState);
    ASSERT_TRUE(TestWindow::PumpUntil([&] {
        return StateTree(bound->State()).getChildWithName("VoiceInformation")["VoiceFileName"].toString() == "Tiny.nvv";
    }));
    const std::vector<float> played =
        PlayFiveQuarters([&](juce::int64 position) { return bound->Play(position, kBlock); });
    for (const double cents : CentsOff(played)) EXPECT_LT(std::abs(cents), 50.0);
}

}  // namespace cantelo
