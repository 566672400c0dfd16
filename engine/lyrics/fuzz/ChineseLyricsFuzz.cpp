/*
 * Drives the Mandarin analyzer with arbitrary bytes, as a libFuzzer target. The entry point reads
 * the selector byte and loads a package, either from the input or from the constants below, then
 * ConvertAll turns lyric lines into notes and converts them. An input package may be refused,
 * which simply ends the run, but the constant package has to load. A broken promise is reported
 * through abort, which the fuzzer records as a crash.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/Languages.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/StringTokenizer.h"
#include "engine/lyrics/ChineseLyricAnalyzer.h"
#include "engine/lyrics/tests/ChineseCrfModels.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

// The first byte picks what the rest is: a whole "zh_CN/dict.bin", or
// lyrics for a fixed small package, one note per line (a line starting
// with "<" begins a word, one starting with ">" ends it). Whatever the
// input, loading ends with true or false, and after the fallback converter
// every note holds a syllable.

using namespace nwsinger2;
using nwsinger2::testing::ConvertWithFallback;
using nwsinger2::testing::CrfModelWriter;
using nwsinger2::testing::LabelNote;
using nwsinger2::testing::LabelNotes;

namespace {

// kCount is the modulus for the first byte, so it has to stay last. With two choices, an even byte
// selects the dictionary and an odd one the lyrics.
enum Selector : uint8_t { kDictionaryFile, kLyrics, kCount };

const char* const kSettings =
    "VOWELS = a,o,i,ao,ong,uo,an\n"
    "VOWEL_STRETCH_RULES = ao3:a3,o3\n"
    "PINYIN_TONE_MARKS_1 = \xC4\x81:a\n"
    "BOPOMOFO_TONE_SYMBOLS_3 = \xCB\x87\n"
    "BOPOMOFO_NEUTRAL_TONE_SYMBOL = \xCB\x99\n";
const char* const kBopomofo = "\xE3\x84\x87\xE3\x84\x9A ma\n";
const char* const kHanzi = "\xE4\xB8\xAD zhong1\n\xE4\xB8\xAD\xE5\x9B\xBD zhong1guo2\n\xE5\xA5\xBD hao3\n";
const char* const kSyllables = "ma m a\nhao h ao\nzhong zh ong\nguo g uo\n";
const char* const kFixedLyrics[] = {
    "ma3", "", "<\xE4\xB8\xAD", ">\xE5\x9B\xBD", "xi1'an1", "\xE3\x84\x87\xE3\x84\x9A\xCB\x87", "long2"};

// Builds the bytes of a dictionary file: two 16-bit numbers, 1 and 0, then the serialized
// settings, then three text sections, each preceded by its size as a 64-bit number.
std::vector<uint8_t> MakeDictionaryFile() {
    Configuration settings;
    const std::string text = kSettings;
    ConstMemoryStream stream(text.data(), text.size());
    settings.Load(stream);
    MemoryStream file;
    file << uint16_t{1} << uint16_t{0};
    settings.ToStream(file);
    // The order of the sections is part of the format, since nothing but a length marks them:
    // Bopomofo, Hanzi, syllables.
    for (const std::string section : {kBopomofo, kHanzi, kSyllables}) {
        file << static_cast<uint64_t>(section.size());
        file.Write(section.data(), section.size());
    }
    return file.GetBytes();
}

bool Load(ChineseLyricAnalyzer& analyzer, const std::vector<uint8_t>& dictionaryFile) {
    // The models do not depend on the input, so they are built once and shared by later runs.
    // Being static, they also outlive the streams that point into them.
    static const std::vector<uint8_t> initial = CrfModelWriter::Write(nwsinger2::testing::InitialModelSpec());
    static const std::vector<uint8_t> final = CrfModelWriter::Write(nwsinger2::testing::FinalModelSpec());
    // A list never moves its elements, so a stream already handed to the dictionary stays where it
    // is when the next one is added. A vector could reallocate and leave the earlier references
    // dangling.
    std::list<ConstMemoryStream> streams;
    StreamDictionary dictionary;
    streams.emplace_back(dictionaryFile.data(), dictionaryFile.size());
    dictionary.Add("zh_CN/dict.bin", streams.back());
    streams.emplace_back(initial.data(), initial.size());
    dictionary.Add("zh_CN/chinese.initial.bin", streams.back());
    streams.emplace_back(final.data(), final.size());
    dictionary.Add("zh_CN/chinese.final.bin", streams.back());
    return analyzer.Load(dictionary);
}

void ConvertAll(ChineseLyricAnalyzer& analyzer, const std::vector<std::string>& lines) {
    LabelNotes notes;
    for (std::string line : lines) {
        ScoreSyllabic syllabic = ScoreSyllabic::kSingle;
        // The marker is cut off after it has set the syllabic, so "<ma" becomes the lyric "ma" at
        // the start of a word. A line with the marker alone becomes an empty lyric.
        if (!line.empty() && (line[0] == '<' || line[0] == '>')) {
            syllabic = line[0] == '<' ? ScoreSyllabic::kBegin : ScoreSyllabic::kEnd;
            line.erase(0, 1);
        }
        notes.Add(std::make_unique<LabelNote>(line, kLanguageMandarin, syllabic)).ApplyPronunciation(nullptr);
    }
    if (!ConvertWithFallback(analyzer, notes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is nothing to select by, and size - 1 below would wrap around.
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    MandarinLyricAnalyzer analyzer;
    if (data[0] % kCount == kDictionaryFile) {
        if (!Load(analyzer, std::vector<uint8_t>(input.begin(), input.end()))) return 0;
        try {
            ConvertAll(analyzer, std::vector<std::string>(std::begin(kFixedLyrics), std::end(kFixedLyrics)));
        } catch (const std::out_of_range&) {
            // A stretch rule with an empty head or tail is reported this way.
        }
        return 0;
    }
    // This package does not depend on the input, so a failed load is an error in the analyzer or
    // in the constants.
    if (!Load(analyzer, MakeDictionaryFile())) std::abort();
    std::vector<std::string> lines;
    StringTokenizer split(input, "\n", false, &lines);
    ConvertAll(analyzer, lines);
    return 0;
}
