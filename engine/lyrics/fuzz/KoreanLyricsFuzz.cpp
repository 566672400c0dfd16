/*
 * Drives the Korean analyzer with arbitrary bytes, as a libFuzzer target. Input used as a package
 * or as settings is tested with fixed lyrics, and input used as lyrics is tested with fixed
 * settings, so one side is known in each mode. Settings text goes through MakePackage before Load,
 * while package bytes go to Load directly. Abort reports a broken promise to the fuzzer.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/Languages.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/StringTokenizer.h"
#include "engine/lyrics/KoreanLyricAnalyzer.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

// The first byte picks what the rest is: a whole "ko_KR/dict.bin", the
// package's settings as text (made into a package here), or lyrics for a
// fixed small package, one note per line ("!" at the start of a line marks
// a breath after the note). Whatever the input, loading ends with true or
// false, and after the fallback converter every note holds a syllable.

using namespace nwsinger2;
using nwsinger2::testing::ConvertWithFallback;
using nwsinger2::testing::LabelNotes;

namespace {

// The first byte is taken modulo kCount, which has to stay last. A byte of 4, for example, gives 1
// and selects kSettingsText.
enum Selector : uint8_t { kPackageFile, kSettingsText, kLyrics, kCount };

const char* const kFixedSettings =
    "VOWELS = a, i, ya, o\n"
    "VOWEL_STRETCH_RULES = ya:ya,a\n"
    "MACRON = -,~\n"
    "INITIAL_PHONEMES = \xE3\x84\xB1:g; \xE3\x85\x85:s/sh; \xE3\x85\x87:-; \xE3\x84\xB4:n\n"
    "S_PALATALIZATION_MEDIALS = \xE3\x85\xA3\n"
    "MEDIAL_PHONEMES = \xE3\x85\x8F:a; \xE3\x85\xA3:i; \xE3\x85\x91:ya\n"
    "FINAL_PHONEMES = \xE3\x84\xB1:K; \xE3\x84\xB4:N; \xE3\x85\x8E:T\n"
    "CLUSTER_DECOMPOSITION = \xE3\x84\xB6:\xE3\x84\xB4,\xE3\x85\x8E\n"
    "CLUSTER_SOLO_KEEP = \xE3\x84\xB6:1\n"
    "NASALIZATION_RULES = \xE3\x84\xB1,\xE3\x84\xB4:\xE3\x85\x87,\xE3\x84\xB4\n"
    "FINAL_ASPIRATION_RULES = \xE3\x85\x8E,\xE3\x84\xB1:-,\xE3\x85\x8B\n"
    "DT_PALATALIZATION_RULES = \xE3\x84\xB7,\xE3\x85\x87,\xE3\x85\xA3:\xE3\x85\x88,\xE3\x85\x88\n";

const char* const kFixedLyrics[] = {"\xEA\xB0\x80", "-", "",  "\xEC\x95\x8A\xEC\x95\x84",
                                    "\xE3\x84\xB1", "a", "/", "\xEA\xB0\x81[g,a]#"};

// Parses the text into a Configuration and serializes it behind two 16-bit numbers, 1 and 0. The
// settings mode thus reaches the analyzer with a well-formed header, and the fuzzer need not
// discover the binary layout first. Whatever Load makes of the text, the resulting settings are
// written out.
std::vector<uint8_t> MakePackage(const std::string& settingsText) {
    Configuration settings;
    ConstMemoryStream text(settingsText.data(), settingsText.size());
    settings.Load(text);
    MemoryStream file;
    file << uint16_t{1} << uint16_t{0};
    settings.ToStream(file);
    return file.GetBytes();
}

bool Load(KoreanLyricAnalyzer& analyzer, const std::vector<uint8_t>& bytes) {
    // The stream points into bytes, and both it and the dictionary end with this function, so the
    // analyzer can use them only during its own Load.
    ConstMemoryStream stream(bytes.data(), bytes.size());
    StreamDictionary dictionary;
    dictionary.Add("ko_KR/dict.bin", stream);
    return analyzer.Load(dictionary);
}

void ConvertAll(KoreanLyricAnalyzer& analyzer, const std::vector<std::string>& lines) {
    LabelNotes notes;
    // Taken by value, because the breath marker is erased from the line.
    for (std::string line : lines) {
        // The marker is removed before the note is made, so it never becomes part of the lyric.
        // "!a" gives the lyric "a" with a breath, and "!" alone gives an empty lyric with a
        // breath.
        const bool breath = !line.empty() && line[0] == '!';
        if (breath) line.erase(0, 1);
        auto& note = notes.Add(line, kLanguageKorean);
        note.ApplyPronunciation(nullptr);
        if (breath) note.SetBreath();
    }
    // An input line that cannot be read is no excuse here, since the fallback converter is there
    // to fill such a note.
    if (!ConvertWithFallback(analyzer, notes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::vector<std::string> fixedLyrics(std::begin(kFixedLyrics), std::end(kFixedLyrics));
    KoreanLyricAnalyzer analyzer;
    switch (data[0] % kCount) {
        case kPackageFile:
            // A refused package is a valid outcome and ends the run quietly. Only a loaded
            // analyzer goes on to convert.
            if (Load(analyzer, std::vector<uint8_t>(input.begin(), input.end()))) ConvertAll(analyzer, fixedLyrics);
            break;
        case kSettingsText:
            if (Load(analyzer, MakePackage(input))) ConvertAll(analyzer, fixedLyrics);
            break;
        default: {
            // The settings are constant here, so a refusal can only mean an error in the analyzer
            // or in kFixedSettings.
            if (!Load(analyzer, MakePackage(kFixedSettings))) std::abort();
            std::vector<std::string> lines;
            StringTokenizer split(input, "\n", false, &lines);
            ConvertAll(analyzer, lines);
            break;
        }
    }
    return 0;
}
