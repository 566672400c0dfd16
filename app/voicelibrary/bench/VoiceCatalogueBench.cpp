/*
 * Times two costs of a large voice catalogue: parsing its JSON text into speakers, and searching
 * it for an installed voice when the disk holds none. Both benchmarks use the same generated text
 * of 500 speakers with five versions each, 2500 voice entries, and build it outside the timed
 * loop.
 */
#include <benchmark/benchmark.h>

#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/voicelibrary/VoiceCatalogueReader.h"

namespace cantelo {

namespace {

// The name of BM_ReadCatalogueOf500Speakers repeats this number, so the two must change together.
constexpr int kSpeakers = 500;
constexpr int kVersionsPerSpeaker = 5;

// A catalogue answer of many speakers as the service writes it: languages, emotions,
// a library, vocoders and special symbols on every version.
juce::String LargeCatalogueText() {
    juce::String text = "[";
    for (int s = 0; s < kSpeakers; ++s) {
        if (s > 0) text << ",";
        text << R"({"voices":{"name":"Library )" << s << R"(","type":{"id":1},"language":{"name":"ja"},)"
             << R"("image":"https://cdn.example/speakers/)" << s << R"(.png","lower_note_number":48,"upper_note_number":72,)"
             << R"("label":["pop","soft"],"speaker":{"name":"Singer )" << s << R"(","name_for_url":"singer)" << s
             << R"(","released_at":"2025-01-02T03:04:05Z","speakerinformations":[{"language":{"name":"en"},"name":"Singer","description":"A voice"}]},"voicefiles":[)";
        for (int v = 0; v < kVersionsPerSpeaker; ++v) {
            if (v > 0) text << ",";
            // The file name stays the same across a speaker's versions; only the version differs,
            // from 1.0.0 to 1.4.0.
            text << R"({"name":"Singer)" << s << R"(.voice","version":"1.)" << v << R"(.0","hash":"0123456789abcdef0123456789abcdef",)"
                 << R"("emotions":"Soft;Power;Bright","emotion_colors":"#f00;#0f0;#00f","active_after_this_version":"1.19",)"
                 << R"("voicelibraries":[{"name":"model.dll","version":"3","hash":"abcd"}],)"
                 << R"("vocoderfiles":[{"name":"nv.onnx","version":"1","hash":"ef","label":"Standard"}],)"
                 << R"("special_symbols":[{"name":"Breathy","symbol_group":{"symbols":"a,b"}}],"sub_languages":[{"name":"en"}]})";
        }
        // Closes the voicefiles array, the voices object and the speaker's entry, in that order.
        text << "]}}";
    }
    return text + "]";
}

void BM_ReadCatalogueOf500Speakers(benchmark::State& state) {
    const juce::String text = LargeCatalogueText();
    for (auto _ : state) {
        // A new catalogue for each pass, so its construction and destruction are timed along with
        // the read.
        VoiceCatalogue catalogue;
        catalogue.installRoots.entries[0] = "/nonexistent/voices";
        benchmark::DoNotOptimize(ReadVoiceCatalogue(text, catalogue));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.getNumBytesAsUTF8());
}
BENCHMARK(BM_ReadCatalogueOf500Speakers)->Unit(benchmark::kMillisecond);

// Every version of every speaker asked for on disk, none there.
void BM_DefaultVoiceWithNothingInstalled(benchmark::State& state) {
    juce::TemporaryFile voices;
    voices.getFile().createDirectory();
    VoiceCatalogue catalogue;
    // The root must be set before the read, which copies it into every record; set afterwards, the
    // voices would keep an empty one.
    catalogue.installRoots.entries[0] = voices.getFile().getFullPathName();
    ReadVoiceCatalogue(LargeCatalogueText(), catalogue);
    for (auto _ : state) benchmark::DoNotOptimize(FindDefaultInstalledVoice(catalogue).isValid());
    voices.getFile().deleteRecursively();
}
BENCHMARK(BM_DefaultVoiceWithNothingInstalled)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace cantelo
