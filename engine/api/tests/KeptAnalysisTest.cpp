#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/KeptLabelLines.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/INWScore.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWPhonemeList.h"
#include "engine/api/NWScore.h"
#include "engine/api/tests/SongLabelHelpers.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/SameLabel.h"
#include "engine/lyrics/tests/ChinesePackageFixture.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"
#include "engine/lyrics/tests/KoreanPackageFixture.h"

// A song analysed edit after edit with what its last analysis converted kept
// reads back, after every edit, exactly what a fresh analysis of the edited
// song alone reads back: phonemes with their suffixes, places, languages and
// the singer label's texts, and the lyrics alone beside them. The edits are
// random, of every kind a user makes, in every language the engine converts.

using namespace nwsinger2;
namespace songs = nwsinger2::testing::songs;
using nwsinger2::testing::ChinesePackage;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::KoreanPackage;

namespace {

// One call of a score, kept so that a song can be edited and written again.
struct SongEvent {
    enum Kind { kKey, kBeat, kTempo, kDynamics, kWedge, kNote, kRest } kind = kNote;
    uint64_t a = 0;  // key mode, beats, dynamics, wedge or duration
    uint64_t b = 0;  // beat type or note number
    int32_t fifths = 0;
    double tempo = 0.0;
    std::string lyric;
    bool accent = false;
    bool staccato = false;
    uint64_t tie = 0;
    uint64_t slur = 0;
    uint64_t syllabic = 0;
    bool breath = false;
    uint64_t language = 0;
};

using Song = std::vector<SongEvent>;

class SongRecorder : public INWScore {
public:
    int AddKeyMark(uint64_t mode, int32_t fifths) override {
        SongEvent& e = Add(SongEvent::kKey, mode);
        e.fifths = fifths;
        return 0;
    }
    int AddBeatMark(uint64_t beats, uint64_t beatType) override {
        Add(SongEvent::kBeat, beats).b = beatType;
        return 0;
    }
    int AddTempoMark(double tempo) override {
        Add(SongEvent::kTempo, 0).tempo = tempo;
        return 0;
    }
    int AddDynamicsMark(uint64_t dynamics) override {
        Add(SongEvent::kDynamics, dynamics);
        return 0;
    }
    int AddWedgeMark(uint64_t wedge) override {
        Add(SongEvent::kWedge, wedge);
        return 0;
    }
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
        SongEvent& e = Add(SongEvent::kNote, duration);
        e.b = noteNumber;
        e.lyric = lyric;
        e.accent = accent;
        e.staccato = staccato;
        e.tie = tie;
        e.slur = slur;
        e.syllabic = syllabic;
        e.breath = breath;
        e.language = language;
        return 0;
    }
    int AddRest(uint64_t duration) override {
        Add(SongEvent::kRest, duration);
        return 0;
    }

    Song song;

private:
    SongEvent& Add(SongEvent::Kind kind, uint64_t a) {
        song.emplace_back();
        song.back().kind = kind;
        song.back().a = a;
        return song.back();
    }
};

void WriteSong(const Song& song, NWScore& score) {
    for (const SongEvent& e : song) {
        switch (e.kind) {
            case SongEvent::kKey: score.AddKeyMark(e.a, e.fifths); break;
            case SongEvent::kBeat: score.AddBeatMark(e.a, e.b); break;
            case SongEvent::kTempo: score.AddTempoMark(e.tempo); break;
            case SongEvent::kDynamics: score.AddDynamicsMark(e.a); break;
            case SongEvent::kWedge: score.AddWedgeMark(e.a); break;
            case SongEvent::kNote:
                score.AddNote(e.a, e.lyric, e.b, e.accent, e.staccato, e.tie, e.slur, e.syllabic, e.breath, e.language);
                break;
            case SongEvent::kRest: score.AddRest(e.a); break;
        }
    }
}

// The test song three times over, so that edits have phrases around them.
bool SameEvent(const SongEvent& x, const SongEvent& y) {
    return x.kind == y.kind && x.a == y.a && x.b == y.b && x.fifths == y.fifths && x.tempo == y.tempo &&
           x.lyric == y.lyric && x.accent == y.accent && x.staccato == y.staccato && x.tie == y.tie &&
           x.slur == y.slur && x.syllabic == y.syllabic && x.breath == y.breath && x.language == y.language;
}

// Makes the score, which holds before, hold now, as an editor does: the events between
// those the two songs share at the start and at the end are replaced. A span the score
// refuses (a tie open at its edge) leaves the song written afresh into a new score.
void ReplaceChangedEvents(const Song& before, const Song& now, std::unique_ptr<NWScore>& score) {
    const size_t shared = std::min(before.size(), now.size());
    size_t first = 0;
    while (first < shared && SameEvent(before[first], now[first])) ++first;
    size_t end = 0;
    while (end < shared - first && SameEvent(before[before.size() - 1 - end], now[now.size() - 1 - end])) ++end;
    NWScore replacement;
    WriteSong(Song(now.begin() + static_cast<std::ptrdiff_t>(first), now.end() - static_cast<std::ptrdiff_t>(end)),
              replacement);
    if (score->ReplaceEvents(first, before.size() - first - end, replacement) == 0) return;
    score = std::make_unique<NWScore>();
    WriteSong(now, *score);
}

Song LoadSong(const std::string& file) {
    const std::string document = songs::ReadFile(songs::SongFile(file));
    NWScore score;
    EXPECT_EQ(score.LoadMusicXml(document.data(), document.size()), 0) << file;
    SongRecorder recorder;
    for (int copy = 0; copy < 3; ++copy) EXPECT_EQ(score.CopyTo(recorder), 0);
    return recorder.song;
}

std::string ReadBack(const NWAnalyzedScore& analysed) {
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote, inSyllable, languages;
    analysed.GetPhonemes(phonemes, true);
    analysed.GetPositionsInNote(inNote);
    analysed.GetPositionsInSyllable(inSyllable);
    analysed.GetLanguages(languages);
    return songs::Joined(phonemes) + "\n" + songs::Joined(inNote) + "\n" + songs::Joined(inSyllable) + "\n" +
           songs::Joined(languages) + "\n" + songs::LabelTexts(analysed);
}

std::string ReadBack(const NWPhonemeList& list) {
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote, inSyllable;
    list.GetPhonemes(phonemes, true);
    list.GetPositionsInNote(inNote);
    list.GetPositionsInSyllable(inSyllable);
    return std::to_string(list.GetResult()) + "\n" + songs::Joined(phonemes) + "\n" + songs::Joined(inNote) + "\n" +
           songs::Joined(inSyllable);
}

// What a caller keeps of a song's phoneme readings from one analysis to the
// next, read again only where the analysis says what changed.
struct KeptReading {
    uint64_t state = 0;
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote, inSyllable, languages;

    std::string Joined() const {
        return songs::Joined(phonemes) + "\n" + songs::Joined(inNote) + "\n" + songs::Joined(inSyllable) + "\n" +
               songs::Joined(languages);
    }
};

template <typename T>
void PutInPlaceOf(std::vector<T>& kept, const NWPhonemeSpan& span, std::vector<T>& read) {
    const auto at = kept.begin() + static_cast<std::ptrdiff_t>(span.first);
    kept.erase(at, at + static_cast<std::ptrdiff_t>(span.countBefore));
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(span.first), std::make_move_iterator(read.begin()),
                std::make_move_iterator(read.end()));
}

// Reads analysed into reading: the span changed since the reading's state
// where it is known, the whole otherwise. Gives whether the span was known and
// counts the phonemes read.
bool ReadChanges(const NWAnalyzedScore& analysed, KeptReading& reading, size_t& read) {
    NWPhonemeSpan span;
    const bool known = analysed.GetChangedPhonemeSpan(reading.state, span);
    if (known) {
        EXPECT_LE(span.first + span.countBefore, reading.phonemes.size());
        KeptReading changed;
        analysed.GetPhonemeReadings(span.first, span.countAfter, changed.phonemes, changed.inNote, changed.inSyllable,
                                    changed.languages, true);
        EXPECT_EQ(changed.phonemes.size(), span.countAfter);
        PutInPlaceOf(reading.phonemes, span, changed.phonemes);
        PutInPlaceOf(reading.inNote, span, changed.inNote);
        PutInPlaceOf(reading.inSyllable, span, changed.inSyllable);
        PutInPlaceOf(reading.languages, span, changed.languages);
        read += span.countAfter;
    } else {
        analysed.GetPhonemeReadings(reading.phonemes, reading.inNote, reading.inSyllable, reading.languages, true);
        read += reading.phonemes.size();
    }
    reading.state = analysed.GetPhonemeReadingState();
    return known;
}

std::string WholeReading(const NWAnalyzedScore& analysed) {
    KeptReading whole;
    analysed.GetPhonemeReadings(whole.phonemes, whole.inNote, whole.inSyllable, whole.languages, true);
    return whole.Joined();
}

enum class Edit {
    kLyric,
    kPitch,
    kLength,
    kInsert,
    kDelete,
    kMove,
    kRest,
    kBreath,
    kSyllabic,
    kOwnPhonemes,
    kRevert,
    kKeyAdd,
    kKeyRemove,
    kKeyMove,
    kKeyChange,
    kTranspose,
    kLongRest,
    kEndOnNote,
};

const struct {
    Edit edit;
    const char* name;
} kEdits[] = {
    {Edit::kLyric, "lyric"},
    {Edit::kPitch, "pitch"},
    {Edit::kLength, "length"},
    {Edit::kInsert, "insert"},
    {Edit::kDelete, "delete"},
    {Edit::kMove, "move"},
    {Edit::kRest, "rest in/out"},
    {Edit::kBreath, "breath"},
    {Edit::kSyllabic, "syllabic"},
    {Edit::kOwnPhonemes, "own phonemes"},
    {Edit::kRevert, "revert"},
    {Edit::kKeyAdd, "key added"},
    {Edit::kKeyRemove, "key removed"},
    {Edit::kKeyMove, "key moved"},
    {Edit::kKeyChange, "key changed"},
    {Edit::kTranspose, "run transposed in a key of its own"},
    {Edit::kLongRest, "rest over bar lines"},
    {Edit::kEndOnNote, "note at the end"},
};

size_t RandomNote(const Song& song, std::mt19937& random) {
    std::vector<size_t> notes;
    for (size_t i = 0; i < song.size(); ++i)
        if (song[i].kind == SongEvent::kNote) notes.push_back(i);
    return notes[random() % notes.size()];
}

// A note that no tie joins to the note before it, so that its pitch alone
// never joins or parts label notes; the first note when there is none.
size_t RandomUntiedNote(const Song& song, std::mt19937& random) {
    std::vector<size_t> notes;
    const SongEvent* previous = nullptr;
    for (size_t i = 0; i < song.size(); ++i) {
        if (song[i].kind != SongEvent::kNote) continue;
        const bool tiedToPrevious = previous != nullptr && previous->tie == kNWTieStart;
        if (song[i].tie == kNWTieNone && !tiedToPrevious) notes.push_back(i);
        previous = &song[i];
    }
    return notes.empty() ? RandomNote(song, random) : notes[random() % notes.size()];
}

std::vector<size_t> KeyMarks(const Song& song) {
    std::vector<size_t> keys;
    for (size_t i = 0; i < song.size(); ++i)
        if (song[i].kind == SongEvent::kKey) keys.push_back(i);
    return keys;
}

SongEvent RandomKey(std::mt19937& random) {
    SongEvent key;
    key.kind = SongEvent::kKey;
    key.a = random() % 2;
    key.fifths = static_cast<int32_t>(random() % 15) - 7;
    return key;
}

// Before a note or a rest, or now and then after the last event, so that the
// rest that ends a score ending on a sung note takes it.
size_t RandomKeyPlace(const Song& song, std::mt19937& random) {
    if (random() % 8 == 0) return song.size();
    std::vector<size_t> places;
    for (size_t i = 0; i < song.size(); ++i)
        if (song[i].kind == SongEvent::kNote || song[i].kind == SongEvent::kRest) places.push_back(i);
    return places[random() % places.size()];
}

// The key in effect before event at (major, no fifths before the first mark).
SongEvent KeyBefore(const Song& song, size_t at) {
    for (size_t i = at; i > 0; --i)
        if (song[i - 1].kind == SongEvent::kKey) return song[i - 1];
    SongEvent key;
    key.kind = SongEvent::kKey;
    return key;
}

// A run of untied notes a semitone up in a key of its own, the key before it
// put back after it, as a range moved up a semitone is written.
void Transpose(Song& song, std::mt19937& random) {
    const size_t at = RandomUntiedNote(song, random);
    const SongEvent before = KeyBefore(song, at);
    size_t end = at;
    for (int notes = 0; end < song.size() && notes < 1 + static_cast<int>(random() % 4); ++end) {
        SongEvent& event = song[end];
        if (event.kind == SongEvent::kNote) {
            if (event.tie != kNWTieNone) break;
            event.b += 1;
            ++notes;
        }
    }
    SongEvent raised = before;
    raised.fifths = (before.fifths + 7 + 7) % 15 - 7;
    song.insert(song.begin() + static_cast<std::ptrdiff_t>(end), before);
    song.insert(song.begin() + static_cast<std::ptrdiff_t>(at), raised);
}

// One edit of the song; a revert goes back to one of the songs before.
Song Edited(const std::vector<Song>& history, Edit edit, const std::string& ownPhonemes, std::mt19937& random) {
    Song song = history.back();
    const size_t at = edit == Edit::kPitch ? RandomUntiedNote(song, random) : RandomNote(song, random);
    SongEvent& note = song[at];
    switch (edit) {
        case Edit::kLyric: note.lyric = song[RandomNote(song, random)].lyric; break;
        case Edit::kPitch: note.b += 1 + random() % 3; break;
        case Edit::kLength:
            note.a = note.a == kTicksPerQuarterNote ? kTicksPerQuarterNote * 2 : kTicksPerQuarterNote;
            break;
        case Edit::kInsert:
            song.insert(song.begin() + static_cast<std::ptrdiff_t>(at), song[RandomNote(song, random)]);
            break;
        case Edit::kDelete: song.erase(song.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case Edit::kMove: {
            const SongEvent moved = note;
            song.erase(song.begin() + static_cast<std::ptrdiff_t>(at));
            const size_t to = RandomNote(song, random);
            song.insert(song.begin() + static_cast<std::ptrdiff_t>(to), moved);
            break;
        }
        case Edit::kRest:
            if (at + 1 < song.size() && song[at + 1].kind == SongEvent::kRest) {
                song.erase(song.begin() + static_cast<std::ptrdiff_t>(at + 1));
            } else {
                SongEvent rest;
                rest.kind = SongEvent::kRest;
                rest.a = kTicksPerQuarterNote;
                song.insert(song.begin() + static_cast<std::ptrdiff_t>(at + 1), rest);
            }
            break;
        case Edit::kBreath: note.breath = !note.breath; break;
        case Edit::kSyllabic: note.syllabic = (note.syllabic + 1 + random() % 3) % 4; break;
        case Edit::kOwnPhonemes: note.lyric += "[" + ownPhonemes + "]"; break;
        case Edit::kRevert: return history[random() % history.size()];
        case Edit::kKeyAdd: {
            const size_t place = RandomKeyPlace(song, random);
            song.insert(song.begin() + static_cast<std::ptrdiff_t>(place), RandomKey(random));
            break;
        }
        case Edit::kKeyRemove:
        case Edit::kKeyMove: {
            const std::vector<size_t> keys = KeyMarks(song);
            if (keys.empty()) break;
            const size_t from = keys[random() % keys.size()];
            const SongEvent key = song[from];
            song.erase(song.begin() + static_cast<std::ptrdiff_t>(from));
            if (edit == Edit::kKeyMove) {
                const size_t place = RandomKeyPlace(song, random);
                song.insert(song.begin() + static_cast<std::ptrdiff_t>(place), key);
            }
            break;
        }
        case Edit::kKeyChange: {
            const std::vector<size_t> keys = KeyMarks(song);
            if (keys.empty()) break;
            SongEvent& key = song[keys[random() % keys.size()]];
            const SongEvent other = RandomKey(random);
            key.a = other.a;
            key.fifths = other.fifths;
            break;
        }
        case Edit::kTranspose: Transpose(song, random); break;
        case Edit::kLongRest: {
            // Long enough to be cut at a bar line into label notes of its own.
            SongEvent rest;
            rest.kind = SongEvent::kRest;
            rest.a = kTicksPerQuarterNote * (9 + random() % 8);
            song.insert(song.begin() + static_cast<std::ptrdiff_t>(RandomNote(song, random)), rest);
            break;
        }
        case Edit::kEndOnNote: {
            SongEvent last = song[RandomUntiedNote(song, random)];
            last.tie = kNWTieNone;
            song.push_back(last);
            break;
        }
    }
    return song;
}

struct Language {
    const char* song;
    const char* languages;
    std::vector<LanguageDataBlock> blocks;
    const char* ownPhonemes;
};

// What a run of random edits saw: phrases given from what was kept, and
// analyses that took their changes into the last score in place; phonemes a
// caller read again through the changed spans, and all it would have read
// whole.
struct EditRunCounts {
    size_t keptPhrases = 0;
    size_t inPlace = 0;
    size_t steps = 0;
    size_t phonemesRead = 0;
    size_t phonemesWhole = 0;
};

// The edits that change only what label notes say (lyrics, untied pitches,
// syllabics, phonemes of their own), and going back to a song before.
const Edit kContentEdits[] = {Edit::kLyric, Edit::kPitch, Edit::kSyllabic, Edit::kOwnPhonemes, Edit::kRevert};

// Edits the song of the language at random; every step analyses it with what
// is kept and afresh and compares, and a caller's reading kept from step to
// step and read again through the changed span reads as the fresh one. edits: the kinds to choose from (null:
// every kind). With previousLives, each step's analysed score lives on through
// the next analysis, as a caller that swaps scores keeps it; otherwise it goes
// before the next analysis, as a song track lets it go once sent. With inPlace the song
// is one score edited where it changed, as an editor keeps it; otherwise each step
// writes it whole into a new score. With keptLabels, each step's label is also made
// taking what it can of the label made the step before, and is the label made from nothing.
EditRunCounts CheckRandomEdits(const Language& language, unsigned seed, int steps, const Edit* edits = nullptr,
                               size_t editCount = 0, bool previousLives = true, bool inPlace = false,
                               bool keptLabels = false) {
    KeptLabelLines labelLines;
    NWAnalyzer edited;
    NWAnalyzer fresh;
    EXPECT_EQ(edited.Initialize(language.languages, language.blocks, nullptr, 0), 0);
    EXPECT_EQ(fresh.Initialize(language.languages, language.blocks, nullptr, 0), 0);
    NWKeptAnalysis kept;
    std::mt19937 random(seed);
    std::vector<Song> history{LoadSong(language.song)};
    EditRunCounts counts;
    // The last step's analysed score lives on through the next analysis, which
    // then lays its notes out only in memory of scores that have gone.
    std::unique_ptr<NWAnalyzedScore> previous;
    std::string previousReadBack;
    KeptReading reading;
    std::unique_ptr<NWScore> songScore;
    for (int step = 0; step <= steps; ++step) {
        const auto& edit = edits == nullptr ? kEdits[random() % (sizeof kEdits / sizeof kEdits[0])]
                                            : kEdits[static_cast<size_t>(edits[random() % editCount])];
        if (step > 0) history.push_back(Edited(history, edit.edit, language.ownPhonemes, random));
        SCOPED_TRACE(std::string(language.languages) + " seed " + std::to_string(seed) + " step " +
                     std::to_string(step) + " (" + (step > 0 ? edit.name : "load") + ")");
        if (!previousLives) previous.reset();
        if (!inPlace || step == 0) {
            songScore = std::make_unique<NWScore>();
            WriteSong(history.back(), *songScore);
        } else {
            ReplaceChangedEvents(history[history.size() - 2], history.back(), songScore);
        }
        NWScore& score = *songScore;
        auto made = std::make_unique<NWAnalyzedScore>();
        NWAnalyzedScore& withKept = *made;
        NWAnalyzedScore alone;
        NWPhonemeList keptLyrics, aloneLyrics;
        const bool lyricsAlone = previousLives && step % 2 == 1;
        const int keptCode =
            lyricsAlone ? edited.Analyze(score, withKept, keptLyrics, kept) : edited.Analyze(score, withKept, kept);
        const int aloneCode = lyricsAlone ? fresh.Analyze(score, alone, aloneLyrics) : fresh.Analyze(score, alone);
        EXPECT_EQ(keptCode, aloneCode);
        if (previous != nullptr) EXPECT_EQ(ReadBack(*previous), previousReadBack) << "the last step's score";
        if (keptCode != 0 || aloneCode != 0) {
            reading.state = 0;
            continue;
        }
        const std::string readBack = ReadBack(withKept);
        EXPECT_EQ(readBack, ReadBack(alone)) << (kept.WasLastTakenInPlace() ? "taken in place" : "laid out afresh");
        if (keptLabels) {
            using Options = ScoreLabelMaker::LabelOutputOptions;
            const Options options(false, ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds);
            const SingerLabelMaker maker(1);
            AnalyzedLabel keptLabel, plainLabel;
            const SingerAnalyzedScore& analysedScore = std::as_const(withKept).GetAnalyzedScore();
            EXPECT_EQ(maker.MakeLabel(analysedScore, options, keptLabel, labelLines), StatusCode::Success);
            EXPECT_EQ(maker.MakeLabel(analysedScore, options, plainLabel), StatusCode::Success);
            const LabelComparison comparison = CompareLabels(keptLabel, plainLabel);
            EXPECT_TRUE(comparison.same) << "label entry " << comparison.firstOtherContexts << " differs";
        }
        previous = std::move(made);
        previousReadBack = readBack;
        if (lyricsAlone) EXPECT_EQ(ReadBack(keptLyrics), ReadBack(aloneLyrics));
        const bool spanKnown = ReadChanges(withKept, reading, counts.phonemesRead);
        // A score that lives on through the next analysis is not the one that
        // analysis takes into: that one is older than the reading.
        if (previousLives)
            EXPECT_TRUE(!spanKnown || kept.WasLastTakenInPlace());
        else
            EXPECT_EQ(spanKnown, kept.WasLastTakenInPlace());
        EXPECT_EQ(reading.Joined(), WholeReading(alone)) << (spanKnown ? "read in its changed span" : "read whole");
        counts.phonemesWhole += reading.phonemes.size();
        // The pitch of an untied note changes nothing the converters read: taken
        // in place, every phrase is kept. (Laid out afresh once the kept memory
        // has grown past its bound, phrases converted in place since the last
        // whole conversion are converted again.)
        if (step > 0 && edit.edit == Edit::kPitch && kept.WasLastTakenInPlace())
            EXPECT_EQ(kept.GetConvertedPhraseCount(), 0u);
        counts.keptPhrases += kept.GetKeptPhraseCount();
        if (kept.WasLastTakenInPlace()) ++counts.inPlace;
        ++counts.steps;
    }
    // Scores laid out afresh after the first went step after step: their
    // memory was laid out again.
    if (counts.steps - counts.inPlace > 1) EXPECT_GT(kept.GetReusedMemoryChunkCount(), 0u);
    return counts;
}

}  // namespace

TEST(KeptAnalysis, RandomEditsAnalyseAsTheEditedSongAnalysedAfreshInEveryLanguage) {
    const JapanesePackage japanese;
    KoreanPackage korean;
    ChinesePackage mandarin("zh_CN");
    const songs::BuiltPackage english(CANTELO_ENGLISH_PACKAGE_DIR,
                                      {"en_US/dict.bin", "en_US/user.dict", "en_US/tobi.bin", "en_US/ssep.bin"});
    const songs::BuiltPackage japaneseEnglish(CANTELO_ENGLISH_PACKAGE_DIR,
                                              {"en_US/dict.bin", "en_US/user.dict", "en_US/tobi.bin", "en_US/ssep.bin"},
                                              japanese.Blocks());
    const songs::BuiltPackage french(CANTELO_FRENCH_PACKAGE_DIR, {"fr_FR/dict.bin", "fr_FR/ssep.bin"});
    const Language languages[] = {
        {"japanese-song.musicxml", "ja_JPr", japanese.Blocks(), "t,o"},
        {"japanese-english-song.musicxml", "ja_JP", japaneseEnglish.blocks, "k,i|N"},
        {"english-song.musicxml", "en_US", english.blocks, "t,uw"},
        {"french-song.musicxml", "fr_FR", french.blocks, "l,a"},
        {"korean-song.musicxml", "ko_KR", korean.Blocks(), "n,a"},
        {"mandarin-song.musicxml", "zh_CN", mandarin.Blocks(), "m,a"},
    };
    constexpr unsigned kSeeds[] = {7, 1234};
    constexpr int kSteps = 60;
    for (const Language& language : languages) {
        EditRunCounts counts;
        for (unsigned seed : kSeeds) {
            const EditRunCounts run = CheckRandomEdits(language, seed, kSteps);
            counts.keptPhrases += run.keptPhrases;
            counts.inPlace += run.inPlace;
        }
        // The comparison means something only where phrases were kept, and
        // scores took changes in place.
        EXPECT_GT(counts.keptPhrases, 0u) << language.languages;
        EXPECT_GT(counts.inPlace, 0u) << language.languages;
    }

    // Edits of what label notes say alone, each score gone before the next
    // analysis: nearly every step takes its change into the last score.
    for (const Language& language : languages) {
        for (unsigned seed : kSeeds) {
            const EditRunCounts run = CheckRandomEdits(language, seed, kSteps, kContentEdits,
                                                       sizeof kContentEdits / sizeof kContentEdits[0], false);
            EXPECT_GE(run.inPlace * 4, run.steps * 3) << language.languages << " seed " << seed;
            // Read again through the changed spans, a caller reads under a
            // third of the phonemes whole readings would (reverts and whole
            // layouts read much).
            EXPECT_LT(run.phonemesRead * 3, run.phonemesWhole) << language.languages << " seed " << seed;
        }
    }

    // One score edited in place where the song changed, as an editor keeps it: the
    // analysis compares the changed events alone, and analyses as afresh.
    for (const Language& language : languages) {
        const EditRunCounts any = CheckRandomEdits(language, 7, kSteps, nullptr, 0, false, true);
        EXPECT_GT(any.inPlace, 0u) << language.languages;
        const EditRunCounts content = CheckRandomEdits(language, 1234, kSteps, kContentEdits,
                                                       sizeof kContentEdits / sizeof kContentEdits[0], false, true);
        EXPECT_GE(content.inPlace * 4, content.steps * 3) << language.languages;
    }
}

// Key marks added, removed, moved and changed among note edits, and runs
// transposed in keys of their own, are taken into the last score in place:
// the keys the label notes hold, and the labels, are as a fresh analysis's.
TEST(KeptAnalysis, KeyMarkEditsAmongNoteEditsAnalyseAsTheEditedSongAnalysedAfresh) {
    const JapanesePackage japanese;
    const songs::BuiltPackage english(CANTELO_ENGLISH_PACKAGE_DIR,
                                      {"en_US/dict.bin", "en_US/user.dict", "en_US/tobi.bin", "en_US/ssep.bin"});
    const Language languages[] = {
        {"japanese-song.musicxml", "ja_JPr", japanese.Blocks(), "t,o"},
        {"english-song.musicxml", "en_US", english.blocks, "t,uw"},
    };
    // Rests cut at bar lines hand their keys on, and a song ending on a sung
    // note is closed by a rest that takes the key in effect after the last call.
    const Edit keyEdits[] = {Edit::kKeyAdd,    Edit::kKeyAdd,    Edit::kKeyRemove, Edit::kKeyMove, Edit::kKeyMove,
                             Edit::kKeyChange, Edit::kTranspose, Edit::kTranspose, Edit::kPitch,   Edit::kLyric,
                             Edit::kRevert,    Edit::kLongRest,  Edit::kEndOnNote};
    constexpr unsigned kSeeds[] = {3, 11, 2027};
    constexpr int kSteps = 80;
    for (const Language& language : languages) {
        for (unsigned seed : kSeeds) {
            for (const bool inPlace : {false, true}) {
                const EditRunCounts run = CheckRandomEdits(language, seed, kSteps, keyEdits,
                                                           sizeof keyEdits / sizeof keyEdits[0], false, inPlace, true);
                // Reverts, and the first step, lay the song out afresh.
                EXPECT_GE(run.inPlace * 4, run.steps * 3) << language.languages << " seed " << seed;
                EXPECT_GE(run.steps, static_cast<size_t>(kSteps / 2)) << language.languages << " seed " << seed;
            }
        }
    }
}

// One analyser may serve several songs: what one song keeps never reaches
// another, and an analyser initialised again converts afresh.
TEST(KeptAnalysis, TwoSongsOnOneAnalyserAndAnAnalyserInitialisedAgainKeepTheirOwn) {
    const JapanesePackage japanese;
    NWAnalyzer analyzer;
    ASSERT_EQ(analyzer.Initialize("ja_JPr", japanese.Blocks(), nullptr, 0), 0);
    const Song first = LoadSong("japanese-song.musicxml");
    Song second = first;
    for (SongEvent& e : second)
        if (e.kind == SongEvent::kNote) e.b += 2;
    NWKeptAnalysis firstKept, secondKept;
    for (const Song* song : {&first, static_cast<const Song*>(&second), &first, static_cast<const Song*>(&second)}) {
        NWScore score;
        WriteSong(*song, score);
        NWAnalyzedScore analysed, alone;
        ASSERT_EQ(analyzer.Analyze(score, analysed, song == &first ? firstKept : secondKept), 0);
        ASSERT_EQ(analyzer.Analyze(score, alone), 0);
        EXPECT_EQ(ReadBack(analysed), ReadBack(alone));
    }
    EXPECT_EQ(firstKept.GetConvertedPhraseCount(), 0u);
    EXPECT_GT(firstKept.GetKeptPhraseCount(), 0u);

    ASSERT_EQ(analyzer.Initialize("ja_JPr", japanese.Blocks(), nullptr, 0), 0);
    NWScore score;
    WriteSong(first, score);
    NWAnalyzedScore analysed, alone, afresh;
    ASSERT_EQ(analyzer.Analyze(score, analysed, firstKept), 0);
    // As many phrases converted as by a song that kept nothing (the song is
    // its phrases three times over, so some are given even so).
    NWKeptAnalysis nothingKept;
    ASSERT_EQ(analyzer.Analyze(score, afresh, nothingKept), 0);
    EXPECT_GT(nothingKept.GetConvertedPhraseCount(), 0u);
    EXPECT_EQ(firstKept.GetConvertedPhraseCount(), nothingKept.GetConvertedPhraseCount());
    ASSERT_EQ(analyzer.Analyze(score, alone), 0);
    EXPECT_EQ(ReadBack(analysed), ReadBack(alone));
}

// A score analysed into again takes the change in place only while no caller
// was given it to change: one that may have been changed is laid out afresh.
TEST(KeptAnalysis, AScoreGivenToACallerToChangeIsNotTakenIntoInPlace) {
    const JapanesePackage japanese;
    NWAnalyzer analyzer;
    ASSERT_EQ(analyzer.Initialize("ja_JPr", japanese.Blocks(), nullptr, 0), 0);
    const Song song = LoadSong("japanese-song.musicxml");
    Song edited = song;
    size_t first = 0;
    while (edited[first].kind != SongEvent::kNote) ++first;
    size_t other = first + 1;
    while (edited[other].kind != SongEvent::kNote || edited[other].lyric == edited[first].lyric) ++other;
    edited[first].lyric = edited[other].lyric;
    NWScore before, after;
    WriteSong(song, before);
    WriteSong(edited, after);
    NWAnalyzedScore alone;
    ASSERT_EQ(analyzer.Analyze(after, alone), 0);

    for (const bool givenToChange : {false, true}) {
        SCOPED_TRACE(givenToChange ? "given to a caller to change" : "as analysed");
        NWKeptAnalysis kept;
        NWAnalyzedScore analysed;
        ASSERT_EQ(analyzer.Analyze(before, analysed, kept), 0);
        const uint64_t stateBefore = analysed.GetPhonemeReadingState();
        NWPhonemeSpan span;
        EXPECT_TRUE(analysed.GetChangedPhonemeSpan(stateBefore, span));
        EXPECT_EQ(span.countBefore + span.countAfter, 0u) << "nothing changed since its own state";
        EXPECT_FALSE(alone.GetChangedPhonemeSpan(stateBefore, span)) << "another score";
        EXPECT_FALSE(analysed.GetChangedPhonemeSpan(0, span));
        // What a caller given the score may do: here the last suffix changes.
        if (givenToChange) {
            std::vector<std::string> suffixes = analysed.GetAnalyzedScore().GetSuffixes();
            ASSERT_FALSE(suffixes.empty());
            suffixes.back() += "x";
            analysed.GetAnalyzedScore().SetSuffixes(suffixes);
        }
        ASSERT_EQ(analyzer.Analyze(after, analysed, kept), 0);
        EXPECT_EQ(kept.WasLastTakenInPlace(), !givenToChange);
        EXPECT_EQ(ReadBack(analysed), ReadBack(alone));
        // A caller may have changed the score's phonemes as it liked: nothing
        // is known of what changed since it was given.
        EXPECT_EQ(analysed.GetChangedPhonemeSpan(stateBefore, span), !givenToChange);
        if (givenToChange) EXPECT_EQ(analysed.GetPhonemeReadingState(), 0u);
    }
}
