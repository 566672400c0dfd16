#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/common/Config.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/ISpeakerControl.h"
#include "app/voiceviews/SpeakerItemListComponent.h"
#include "app/voiceviews/SpeakerPicture.h"

using namespace cantelo;

namespace {

constexpr int kSpeakers = 200;
constexpr int kVersions = 5;
constexpr int kWindowHeight = 800;

// Asks nothing of a download manager: nothing downloads.
class IdleOwner : public ISpeakerControl {
public:
    void DownloadVoice(const SpeakerInformation_V2&, const VoiceInformation_V2&) override {}
    bool SelectVoice(const SpeakerInformation_V2&, const VoiceInformation_V2&) override { return true; }
    bool GetVoiceDownloadState(const VoiceInformation_V2&) override { return false; }
    int GetAssetDownloadState(const VoiceInformation_V2&) override { return 0; }
    void DeleteVoice(const std::vector<VoiceInformation_V2>&) override {}
    juce::StringArray GetLoadedVoiceFiles() override { return {}; }
};

juce::MemoryBlock Picture(juce::Colour colour) {
    juce::Image image(juce::Image::RGB, 200, 114, true);
    {
        juce::Graphics g(image);
        g.fillAll(colour);
        g.setColour(colour.darker(0.5f));
        g.fillEllipse(70, 16, 60, 50);
    }
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream(image, stream);
    return stream.getMemoryBlock();
}

// 200 singers of five versions each; every other singer has its newest version installed,
// every third an older one; each has its picture on disk.
struct LargeCatalogue {
    LargeCatalogue() : look(true) {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        const juce::File voices = Config::GetInstance().GetVoicesDirectory();
        voices.deleteRecursively();
        voices.createDirectory();
        for (int s = 0; s < kSpeakers; ++s) {
            SpeakerInformation_V2 speaker;
            speaker.kind = 1;
            speaker.speakerName = "Singer " + juce::String(s);
            speaker.languageName = s % 2 == 0 ? "ja_JP" : "en_US";
            speaker.imageUrl = "https://example.org/images/singer" + juce::String(s) + ".png";
            speaker.localizedInfos.push_back({"en", "Singer number " + juce::String(s), {}});
            speaker.releasedAt = juce::Time(2020 + s % 5, s % 12, 1 + s % 28, 0, 0);
            for (int v = 0; v < kVersions; ++v) {
                VoiceInformation_V2 voice;
                voice.voiceFileName = "Singer" + juce::String(s) + ".voice";
                voice.version = "1." + juce::String(v) + ".0";
                voice.libraryFileName = "singer" + juce::String(s) + ".lib";
                voice.installRoots.entries[0] = voices.getFullPathName();
                voice.subLanguages = {"en_US"};
                speaker.voices.push_back(voice);
            }
            const auto install = [&](const VoiceInformation_V2& voice) {
                const juce::File folder = GetVoiceInstallFolder(voice, voices);
                folder.createDirectory();
                folder.getChildFile(voice.voiceFileName).replaceWithText("v");
                folder.getChildFile(voice.libraryFileName).replaceWithText("l");
            };
            if (s % 2 == 0) install(speaker.voices.back());
            if (s % 3 == 0) install(speaker.voices.front());
            const juce::MemoryBlock picture = Picture(juce::Colour::fromHSV(s / 200.0f, 0.4f, 0.9f, 1.0f));
            const juce::File file = GetSpeakerPictureFile(speaker, voices);
            file.getParentDirectory().createDirectory();
            file.replaceWithData(picture.getData(), picture.getSize());
            speakers.push_back(speaker);
        }
        shown = speakers[10].voices.back();
    }
    ~LargeCatalogue() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    LookAndFeel_NW look;
    IdleOwner owner;
    std::vector<SpeakerInformation_V2> speakers;
    std::optional<VoiceInformation_V2> shown;
};

// Made on first use and gone before JUCE shuts down (see main).
std::unique_ptr<LargeCatalogue> catalogue;
LargeCatalogue& Catalogue() {
    if (catalogue == nullptr) catalogue = std::make_unique<LargeCatalogue>();
    return *catalogue;
}

// What a click on the voice box does before the call-out box shows: the rows built from
// the catalogue and the disk's installed versions.
void OpenVoiceList(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    for (auto _ : state) {
        SpeakerItemListComponent list(c.owner, c.speakers, c.shown, 100, 58, 1);
        benchmark::DoNotOptimize(list.getWidth());
    }
    state.counters["speakers"] = kSpeakers;
}
BENCHMARK(OpenVoiceList)->Unit(benchmark::kMillisecond);

// Opening and the first paint of what a window 800 pixels high shows, which reads the
// pictures of the rows in view.
void OpenAndFirstPaint(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    juce::Image image(juce::Image::ARGB, 700, kWindowHeight, true);
    for (auto _ : state) {
        SpeakerItemListComponent list(c.owner, c.speakers, c.shown, 100, 58, 1);
        list.setSize(list.getWidth() + SpeakerItemListComponent::kScrollBarThickness, kWindowHeight);
        juce::Graphics g(image);
        list.paintEntireComponent(g, false);
    }
}
BENCHMARK(OpenAndFirstPaint)->Unit(benchmark::kMillisecond);

// Every one of the 200 pictures read, as scrolling through the whole list does.
void LoadPictures(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    const juce::File voices = Config::GetInstance().GetVoicesDirectory();
    for (auto _ : state)
        for (const auto& speaker : c.speakers) benchmark::DoNotOptimize(LoadSpeakerPicture(speaker, voices));
}
BENCHMARK(LoadPictures)->Unit(benchmark::kMillisecond);

// One paint of the open list as a window 800 pixels high shows it.
void PaintVoiceList(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    SpeakerItemListComponent list(c.owner, c.speakers, c.shown, 100, 58, 1);
    list.setSize(list.getWidth() + SpeakerItemListComponent::kScrollBarThickness, kWindowHeight);
    juce::Image image(juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
    for (auto _ : state) {
        juce::Graphics g(image);
        list.paintEntireComponent(g, false);
    }
    state.counters["width"] = list.getWidth();
}
BENCHMARK(PaintVoiceList)->Unit(benchmark::kMillisecond);

}  // namespace

// JUCE must outlive the list and shut down before static destruction begins; the
// settings and the voices folder live in a folder of the benchmark's own.
int main(int argc, char** argv) {
    const juce::File settings = juce::File::createTempFile("cantelo-voice-list-bench");
    settings.createDirectory();
    ::setenv("XDG_CONFIG_HOME", settings.getFullPathName().toRawUTF8(), 1);
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    catalogue.reset();
    settings.deleteRecursively();
    return 0;
}
