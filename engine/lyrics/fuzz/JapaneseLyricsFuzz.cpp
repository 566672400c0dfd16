/*
 * Drives the Japanese analyzer and two of its tables with arbitrary bytes, as a libFuzzer target.
 * The phoneme and macron tables are loaded and queried on their own with the same input, which
 * makes hits likely. The other two modes load a package of four files through LoadPackage and pass
 * lyrics to ConvertAll. An input package may be refused, while the fixed one has to load, and
 * abort reports a broken promise to the fuzzer.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/Languages.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/StringTokenizer.h"
#include "engine/lyrics/JapaneseLyricAnalyzer.h"
#include "engine/lyrics/MacronTable.h"
#include "engine/lyrics/PhonemeTable.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

// The first byte picks what the rest is: a phoneme table, a macron table,
// lyrics for a fixed small package (one note per line), or a whole package
// (its four files separated by NUL bytes) with fixed lyrics. Whatever the
// input, loading ends with true or false, and after the fallback converter
// every note holds a syllable.

using namespace nwsinger2;
using nwsinger2::testing::ConvertWithFallback;
using nwsinger2::testing::LabelNotes;

namespace {

// The first byte is taken modulo kCount, which therefore has to stay last. A byte of 6, for
// example, gives 2 and selects kLyrics.
enum Selector : uint8_t { kPhonemeTable, kMacronTable, kLyrics, kPackage, kCount };

// LoadPackage pairs names and contents by position, so this order has to match kFixedFiles and
// also sets the order of the files in a package input.
constexpr const char* kFileNames[] = {"japanese.utf_8.table", "japanese.romaji.table", "japanese.utf_8.conf",
                                      "japanese.macron"};

const char* const kFixedFiles[] = {
    "\xE3\x81\x8B k a\n\xE3\x81\x8D k i\n\xE3\x81\x99 s u\n\xE3\x81\x82 a\n\xE3\x81\xA3 cl\n\xE3\x82\x93 N\n",
    "ka k a\nki k i\nsu s u\nn N\nkya ky a\n",
    "SCORE_MARKS = UNDEFINED;\xEF\xBC\x9D;\xEF\xBC\x8B;\xEF\xBC\x83\nMACRON = \xE3\x83\xBC\n"
    "PHONEME_CL = cl\nVOWEL_REDUCTION = '\nVOWELS = a,i,u,e,o,N\n",
    "e,i e e\nN N N\n",
};

const char* const kFixedLyrics[] = {
    "\xE3\x81\x8B", "",           "\xE3\x83\xBC", "\xE3\x81\xA3",
    "su'ki",        "ka[k,a|N]#", "kya(A)",       "\xE3\x81\x8B\xE3\x81\x82\xE3\x82\x93"};

std::vector<std::string> Split(const std::string& text, const std::string& separators) {
    std::vector<std::string> pieces;
    StringTokenizer split(text, separators, false, &pieces);
    return pieces;
}

void ConvertAll(JapaneseLyricAnalyzer& analyzer, const std::vector<std::string>& lyrics) {
    LabelNotes notes;
    for (size_t i = 0; i < lyrics.size(); ++i) {
        // The third of every three notes has no language (indices 2, 5, 8 and so on), which mixes
        // such notes in among the Japanese ones.
        notes.Add(lyrics[i], i % 3 == 2 ? kLanguageNone : kLanguageJapanese)
            .ApplyPronunciation(&analyzer.GetCharRange());
    }
    if (!ConvertWithFallback(analyzer, notes)) std::abort();
}

bool LoadPackage(JapaneseLyricAnalyzer& analyzer, const std::vector<std::string>& files) {
    // A list keeps its elements in place as it grows, so the references given to the dictionary
    // remain valid until Load returns.
    std::list<ConstMemoryStream> streams;
    StreamDictionary dictionary;
    // Pieces past the fourth are ignored. With fewer than four, the remaining names are not added,
    // which also exercises packages that lack a file.
    for (size_t i = 0; i < files.size() && i < std::size(kFileNames); ++i) {
        streams.emplace_back(files[i].data(), files[i].size());
        dictionary.Add(kFileNames[i], streams.back());
    }
    return analyzer.Load(dictionary);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % kCount) {
        case kPhonemeTable: {
            PhonemeTable table;
            ConstMemoryStream stream(input.data(), input.size());
            // The result is ignored on purpose of the test below: a search has to behave even
            // after a load that returned false.
            table.Load(stream, false);
            for (const std::string& text : Split(input, "\n")) {
                const PhonemeTable::Result* found = table.Search(text);
                // A hit has to be a prefix of the searched text. For the text "kab" the key "ka"
                // passes, while for the text "k" the key "ka" aborts.
                if (found != nullptr && text.compare(0, found->key.size(), found->key) != 0) std::abort();
            }
            break;
        }
        case kMacronTable: {
            MacronTable table;
            ConstMemoryStream stream(input.data(), input.size());
            table.Load(stream);
            // Both outputs are reused from line to line and not examined, so this mode checks only
            // that matching runs to its end.
            PhonemeSequence replacement;
            PhonemeSequence continuation;
            for (const std::string& line : Split(input, "\n"))
                table.Match(Split(line, ", "), replacement, continuation);
            break;
        }
        case kLyrics: {
            JapaneseLyricAnalyzer analyzer("utf_8, utf8, utf-8", 1);
            std::vector<std::string> files(std::begin(kFixedFiles), std::end(kFixedFiles));
            if (!LoadPackage(analyzer, files)) std::abort();
            ConvertAll(analyzer, Split(input, "\n"));
            break;
        }
        // Reached for kPackage alone, as the three other values have their own case.
        default: {
            JapaneseLyricAnalyzer analyzer("utf_8, utf8, utf-8", 1);
            std::vector<std::string> files;
            // The separator is built by count because a "\0" literal would convert to an empty
            // string.
            StringTokenizer split(input, std::string(1, '\0'), false, &files);
            if (LoadPackage(analyzer, files)) {
                ConvertAll(analyzer, std::vector<std::string>(std::begin(kFixedLyrics), std::end(kFixedLyrics)));
            }
            break;
        }
    }
    return 0;
}
