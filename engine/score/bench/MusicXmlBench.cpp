/*
 * Measures MusicXML writing and reading on a generated song, with bare expat parsing as the
 * yardstick for reading. WriteSong feeds the same fixed pattern of events to a writer every time,
 * so runs are comparable. The writing benchmark times that song directly, while the two parsing
 * benchmarks first turn it into a document in memory and time only the parsing of it. All three
 * report bytes per second and the document size.
 */
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "engine/core/ConstMemoryStream.h"
#include "engine/score/IScoreWritable.h"
#include "engine/score/MusicXmlReader.h"
#include "engine/score/MusicXmlWriter.h"

using namespace nwsinger2;

namespace {

constexpr int kNoteCount = 10000;

// A song of noteCount notes and rests with lyrics, marks every few
// measures and long notes that cross bar lines.
void WriteSong(IScoreWritable& score, int noteCount = kNoteCount) {
    // Eleven lengths against five lyrics: the pairing repeats only after 55 notes.
    static const uint64_t kLengths[] = {960, 480, 480, 1440, 240, 720, 1920, 320, 320, 320, 5760};
    static const char* const kLyrics[] = {"la", "\xE3\x81\x86\xE3\x81\x9F", "sing", "ing", "light"};
    score.SetEncoding("utf-8");
    score.AddTempoMark(120);
    score.AddKeyMark(ScoreKey(ScoreMode::kMajor, -2));
    for (int i = 0; i < noteCount; ++i) {
        // The index moves on every 64 notes and wraps after 11 steps: note 640 gives 10, note 704
        // gives 0 again.
        if (i % 64 == 0) score.AddDynamicsMark(ScoreDynamics::FromIndex(static_cast<uint64_t>(i / 64) % 11));
        // Tempos stay between 90 and 149; note 97, for example, sets 90 + 37 = 127.
        if (i % 97 == 0) score.AddTempoMark(90 + i % 60);
        // Each crescendo opened at note 10 of a group of 50 is closed at note 20, so wedges never
        // overlap.
        if (i % 50 == 10) score.StartCrescendo();
        if (i % 50 == 20) score.StopCrescendo();
        ScoreNote note;
        // Rests fall on notes 9, 19, 29 and so on, where i % 5 is 4. They therefore never split
        // the "sing" and "ing" pair, which sits at 2 and 3.
        note.rest = i % 10 == 9;
        note.duration = kLengths[i % 11];
        note.pitch = ScorePitch(i % 12, 3 + i % 3);
        note.lyric = kLyrics[i % 5];
        note.syllabic =
            i % 5 == 2 ? ScoreSyllabic::kBegin : (i % 5 == 3 ? ScoreSyllabic::kEnd : ScoreSyllabic::kSingle);
        note.accent = i % 7 == 0;
        score.AddNote(note);
    }
}

// Goes through the project's own writer, so the parsing benchmarks depend on its output: a change
// in the writer's layout also changes their input and their figures.
std::string MakeDocument(int noteCount = kNoteCount) {
    MusicXmlWriter writer;
    WriteSong(writer, noteCount);
    std::ostringstream document;
    writer.WriteDocument(document);
    return document.str();
}

// Only counts what it receives, which keeps the cost of storing events out of the reading time.
// The encoding is not counted as an event.
class CountingSink : public IScoreWritable {
public:
    void SetEncoding(const std::string&) override {}
    void AddTempoMark(double) override { ++events; }
    void AddBeatMark(const ScoreBeat&) override { ++events; }
    void AddDynamicsMark(const ScoreDynamics&) override { ++events; }
    void AddKeyMark(const ScoreKey&) override { ++events; }
    void StartCrescendo() override { ++events; }
    void StartDiminuendo() override { ++events; }
    void StopCrescendo() override { ++events; }
    void StopDiminuendo() override { ++events; }
    void AddNote(const ScoreNote&) override { ++notes; }

    uint64_t events = 0;
    uint64_t notes = 0;
};

void BM_WriteMusicXml(benchmark::State& state) {
    uint64_t bytes = 0;
    for (auto _ : state) {
        // Building the song is inside the timed loop, since the writer takes in its events there;
        // the result covers both the events and the text output.
        MusicXmlWriter writer;
        WriteSong(writer);
        std::ostringstream document;
        writer.WriteDocument(document);
        // The write position after the last byte equals the document size, without copying the
        // text out.
        bytes = document.tellp();
        benchmark::DoNotOptimize(bytes);
    }
    // bytes holds the size from the last pass, which stands for all of them because the song is
    // the same each time.
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.counters["notes"] = kNoteCount;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

// Reading a score of range(0) notes into events.
void BM_ReadMusicXml(benchmark::State& state) {
    // Built before the loop, so its cost is not timed.
    const std::string document = MakeDocument(static_cast<int>(state.range(0)));
    uint64_t notes = 0;
    for (auto _ : state) {
        ConstMemoryStream stream(document.data(), document.size());
        // A new reader for each pass, so no pass starts with state left by the one before.
        MusicXmlReader reader;
        if (!reader.Read(stream)) state.SkipWithError("the document was refused");
        CountingSink sink;
        reader.Write(sink);
        notes = sink.notes;
        benchmark::DoNotOptimize(notes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(document.size() * state.iterations()));
    state.counters["notes_read"] = static_cast<double>(notes);
    state.counters["file_bytes"] = static_cast<double>(document.size());
}

// The peer: bare expat parsing the same document, its handlers only counting
// elements and text bytes.
void BM_ExpatParseMusicXml(benchmark::State& state) {
    const std::string document = MakeDocument(static_cast<int>(state.range(0)));
    struct Counts {
        uint64_t elements = 0;
        uint64_t textBytes = 0;
    } counts;
    for (auto _ : state) {
        // An expat parser takes one document, so each pass creates and frees its own; that cost is
        // part of the time.
        XML_Parser parser = XML_ParserCreate(nullptr);
        // The handlers are plain function pointers and can capture nothing, so the counts reach
        // them through the user data. They add up over all passes and are not reported.
        XML_SetUserData(parser, &counts);
        XML_SetElementHandler(
            parser, [](void* data, const XML_Char*, const XML_Char**) { ++static_cast<Counts*>(data)->elements; },
            [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
            static_cast<Counts*>(data)->textBytes += static_cast<uint64_t>(length);
        });
        // The final 1 tells expat that this is the last piece, so an unfinished document is an
        // error.
        if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat refused the document");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(counts.elements);
    }
    state.SetBytesProcessed(static_cast<int64_t>(document.size() * state.iterations()));
    state.counters["file_bytes"] = static_cast<double>(document.size());
}

}  // namespace

BENCHMARK(BM_WriteMusicXml)->Unit(benchmark::kMillisecond);
// Each size is four times the one before, so time growing faster than the song shows up. Keep the
// sizes equal to those of the expat run below, or the two cannot be compared.
BENCHMARK(BM_ReadMusicXml)->Arg(2500)->Arg(kNoteCount)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpatParseMusicXml)->Arg(2500)->Arg(kNoteCount)->Arg(40000)->Unit(benchmark::kMillisecond);
