/*
 * Builds songs with long rests made of many parts, runs the score analysis on them and compares
 * the result with pinned values. AnalysisText turns the finished score into one text with the
 * notes, their label contexts, the measures and the groups. TextHash reduces that text to the
 * number stored in the song table, next to the expected count of label notes. Each song goes into
 * a fresh score, which is fixed before the text is taken.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/analysis/NoteLabel.h"
#include "engine/analysis/SingerLabelWriter.h"
#include "engine/analysis/StructuredScore.h"
#include "engine/analysis/tests/StructuredScoreText.h"

using namespace nwsinger2;
using nwsinger2::testing::RestNote;
using nwsinger2::testing::SungNote;

namespace {

constexpr uint64_t kBar = 3840;

// Exact: seconds in hexadecimal, so that a change in the last bit shows.
std::string PositionText(const ScoreLabelPosition& position) {
    char text[128];
    std::snprintf(text, sizeof text, "%" PRIu64 "/%a/%" PRIu64 "/%" PRIu64, position.GetCount(), position.GetSeconds(),
                  position.GetTicks(), position.GetFineTicks());
    return text;
}

std::string NoteLabelText(const ScoreNoteLabeler& note) {
    SingerLabelWriter writer;
    NoteLabel label(writer);
    // A label that throws is kept as part of the pinned text, message included, so new wording of
    // the message changes the hash as well.
    try {
        note.SetLabel(label);
    } catch (const std::exception& error) {
        return std::string("refused: ") + error.what();
    }
    std::string text;
    for (uint64_t i = 0; i < writer.GetContexts().GetCount(); ++i)
        text += std::string(writer.GetContexts().Get(i)) + ",";
    return text;
}

// Everything the analysis laid out: each label note with its parts, summary
// and label contexts, each measure and each group.
std::string AnalysisText(const StructuredScore& score) {
    std::string text;
    for (const ScoreNoteLabeler* note : score.GetNotes()) {
        text += note->IsRest() ? "R" : "N";
        // A note without a measure writes 999999, since there is no index to read through a null
        // pointer.
        text += " m" + std::to_string(note->GetMeasure() != nullptr ? note->GetMeasure()->GetIndex() : 999999);
        text += " " + PositionText(note->GetPosition()) + " in " + PositionText(note->GetPositionInMeasure());
        text += " lang" + std::to_string(note->GetLanguage()) + " '" + note->GetLyric() + "' " +
                note->GetSyllabic().GetName() + " " + std::to_string(note->HasBreath()) +
                std::to_string(note->HasAccent()) + std::to_string(note->HasStaccato()) +
                std::to_string(note->EndsWithSlurStart()) + std::to_string(note->EndsWithSlurStop()) + " [";
        for (const ScoreNoteLabeler::NoteData& part : note->GetNoteData()) {
            char tempo[40];
            // std::to_string would round the tempo to six decimals; %a keeps its last bit.
            std::snprintf(tempo, sizeof tempo, "%a", part.tempo);
            text += std::to_string(part.duration) + "@" + tempo + " ";
        }
        text += "] " + NoteLabelText(*note) + "\n";
    }
    for (const ScoreLabelMeasure* measure : score.GetMeasures()) {
        text += "M" + std::to_string(measure->GetIndex()) + " " + PositionText(measure->GetSpan()) + " end " +
                PositionText(measure->GetEndPosition()) + "\n";
    }
    for (const auto* groups : {&score.GetPhrases(), &score.GetCrescendos(), &score.GetDiminuendos()}) {
        for (const ScoreNoteGroup* group : *groups) {
            text += "G" + std::to_string(group->GetCount()) + " " + PositionText(group->GetPosition()) + "\n";
        }
    }
    return text;
}

uint64_t TextHash(const std::string& text) {
    // This is 64-bit FNV-1a: XOR the byte, then multiply, with the product wrapping as unsigned
    // arithmetic does. Without the cast, a byte above 127 would be sign-extended where char is
    // signed, and the hash would differ between platforms.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

ScoreNote RestPart(uint64_t ticks) {
    return RestNote(ticks);
}

// A rest of the given parts, a tempo mark before each.
void WriteRest(StructuredScore& score, const std::vector<uint64_t>& parts, const std::vector<double>& tempi) {
    // The tempi are used in turn, and a mark is added even when the tempo stays the same. tempi
    // must not be empty, as the remainder is taken by its size.
    for (size_t i = 0; i < parts.size(); ++i) {
        score.AddTempoMark(tempi[i % tempi.size()]);
        score.AddNote(RestPart(parts[i]));
    }
}

std::vector<uint64_t> Bars(size_t count, uint64_t ticks = kBar) {
    return std::vector<uint64_t>(count, ticks);
}

// The split flag goes to SetSplitLongRests, notes is the number of label notes expected after Fix,
// and hash covers the whole analysis text. A change to the layout of that text changes the hashes
// even if the analysis is the same.
struct LongRestSong {
    const char* name;
    bool split;
    std::function<void(StructuredScore&)> write;
    size_t notes;
    uint64_t hash;
};

}  // namespace

// Long rests cut into many parts by marks, split at bar lines: the whole
// analysis (label notes, their parts and label contexts, the measures and
// groups, seconds to the last bit) is pinned for a table of songs.
TEST(LongRestLabels, SplittingRestsOfManyPartsGivesThePinnedAnalysis) {
    const LongRestSong songs[] = {
        {"a tempo mark in every bar of a long rest", true,
         [](StructuredScore& score) {
             score.AddTempoMark(120.0);
             score.AddNote(SungNote(0, kBar));
             WriteRest(score, Bars(60), {96.5, 133.25});
             score.AddNote(SungNote(2, kBar));
         },
         63, 0x8362ca5ee24383e3ull},
        {"tenths of a second on the boundary, inside wedges", true,
         [](StructuredScore& score) {
             score.AddTempoMark(100.0);
             score.StartCrescendo();
             score.AddNote(SungNote(0, kBar));
             // A bar lasts 2.4 seconds at tempo 100 and 1.6 at 150. Neither has an exact binary
             // form, so a sum can land just beside a tenth of a second, and the order of the
             // additions can decide on which side.
             WriteRest(score, Bars(25), {100.0, 100.0, 150.0});
             score.StartDiminuendo();
             WriteRest(score, Bars(12), {100.0});
             score.AddNote(SungNote(4, 1920));
             score.StopCrescendo();
             score.StopDiminuendo();
             score.AddNote(SungNote(5, 1920));
         },
         41, 0x7f787d25f58f718bull},
        {"a rest from mid-bar, marks at uneven points", true,
         [](StructuredScore& score) {
             score.AddNote(SungNote(0, 1920));
             // The rest starts at tick 1920, so its second part runs from 2920 to 5420, across the
             // bar line at 3840. The list also has a part of no length and one of three whole
             // bars.
             WriteRest(score, {1000, 2500, 700, kBar, kBar, 123, 3717, kBar, 5, 0, kBar * 3, 960, 2880, 1},
                       {72.0, 181.5, 60.0, 111.1});
             score.AddNote(SungNote(7, 960));
             WriteRest(score, {480, 480, 480, 480, kBar, kBar, kBar, 7}, {140.0, 90.0});
             score.AddNote(SungNote(9, 2880));
         },
         15, 0x3b72a4255fd99277ull},
        {"time signatures change inside the rest", true,
         [](StructuredScore& score) {
             score.AddBeatMark(ScoreBeat(3, 4));
             score.AddNote(SungNote(0, 2880));
             WriteRest(score, Bars(6, 2880), {120.0, 84.0});
             // 6/8 has the same 2880 ticks as 3/4, so the signature changes but not the bar
             // length. 5/4 below makes it 4800, which 1000 + 3800 fill together.
             score.AddBeatMark(ScoreBeat(6, 8));
             WriteRest(score, Bars(9, 2880), {132.0});
             score.AddBeatMark(ScoreBeat(5, 4));
             WriteRest(score, {4800, 4800, 1000, 3800, 4800}, {66.6, 99.9});
             score.AddNote(SungNote(2, 960));
         },
         22, 0xcf50e733560b1fcaull},
        {"rest parts with lyrics, breaths and languages", true,
         [](StructuredScore& score) {
             score.AddNote(SungNote(0, kBar));
             // Seven parts of half a bar and thirteen of a whole bar make 16.5 bars, so the sung
             // note after them begins in mid-bar.
             for (int i = 0; i < 20; ++i) {
                 ScoreNote part = RestPart(i % 3 == 0 ? 1920 : kBar);
                 if (i % 4 == 1) part.lyric = "r" + std::to_string(i);
                 part.breath = i == 7;
                 part.language = i >= 5 ? static_cast<uint32_t>(i % 3) : 0;
                 part.slurStart = i == 9;
                 part.slurStop = i == 12;
                 score.AddTempoMark(100.0 + i);
                 score.AddNote(part);
             }
             score.AddNote(SungNote(2, kBar));
         },
         19, 0xcf9404aaecdd2967ull},
        {"the same rest unsplit", false,
         [](StructuredScore& score) {
             score.AddTempoMark(120.0);
             score.AddNote(SungNote(0, kBar));
             // With splitting off, the 32 notes written come down to 4 label notes: parts of the
             // rest are joined across the bar lines.
             WriteRest(score, Bars(30), {96.5, 133.25});
             score.AddNote(SungNote(2, kBar));
         },
         4, 0xc7e8cf3ad256a942ull},
        {"ties, keys and dynamics between long rests, ending in a rest", true,
         [](StructuredScore& score) {
             score.AddKeyMark(ScoreKey(ScoreMode::kMinor, 3));
             score.AddDynamicsMark(ScoreDynamics::kP1);
             ScoreNote tied = SungNote(4, 2880);
             // The two tied notes last 5760 ticks, one and a half bars, so the rest after them
             // starts in mid-bar; its 5 * 1920 ticks end on the bar line at 15360.
             tied.tieStart = true;
             score.AddNote(tied);
             tied.tieStart = false;
             tied.tieStop = true;
             score.AddNote(tied);
             WriteRest(score, Bars(5, 1920), {90.0, 91.0, 92.0});
             score.AddDynamicsMark(ScoreDynamics::kF1);
             score.StartDiminuendo();
             score.AddNote(SungNote(5, 960));
             WriteRest(score, Bars(9, 1280), {70.0});
             score.StopDiminuendo();
             score.AddNote(SungNote(7, 960));
             WriteRest(score, Bars(11, 2000), {150.0, 75.0});
         },
         13, 0xc7d5f61bfa3a1b1dull},
        {"a seeded jumble of notes, rests, marks and wedges", true,
         [](StructuredScore& score) {
             uint64_t seed = 20261218;
             const auto next = [&seed](uint64_t range) {
                 // The song must come out the same with each standard library, and the library's
                 // distributions are not specified exactly, so the numbers are computed here. The
                 // product wraps at 64 bits, and the shift drops the low bits, which repeat
                 // soonest.
                 seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                 return (seed >> 33) % range;
             };
             const double tempi[] = {60.0, 75.5, 100.0, 120.0, 133.25, 171.0};
             const ScoreBeat beats[] = {ScoreBeat(4, 4), ScoreBeat(3, 4), ScoreBeat(7, 8), ScoreBeat(2, 2)};
             bool crescendo = false;
             for (int i = 0; i < 400; ++i) {
                 // Which draws follow depends on the earlier ones, so adding, removing or moving a
                 // call of next shifts the rest of the song and changes its hash.
                 const uint64_t what = next(16);
                 if (what < 4) score.AddTempoMark(tempi[next(6)]);
                 if (what == 4 && next(8) == 0) score.AddBeatMark(beats[next(4)]);
                 if (what == 5) {
                     // The flag makes starts and stops alternate. Nothing closes a wedge that is
                     // still open after the last note, so Fix may meet one.
                     if (crescendo) {
                         score.StopCrescendo();
                     } else {
                         score.StartCrescendo();
                     }
                     crescendo = !crescendo;
                 }
                 // About one length in 32 is zero; the others run from 240 to 24 * 240 = 5760
                 // ticks, longer than a 4/4 bar.
                 const uint64_t ticks = next(32) == 0 ? 0 : 240 * (1 + next(24));
                 score.AddNote(next(3) == 0 ? SungNote(static_cast<int32_t>(next(12)), ticks) : RestPart(ticks));
             }
         },
         308, 0x7e4962e8b1d069e5ull},
    };
    for (const LongRestSong& song : songs) {
        StructuredScore score;
        score.SetSplitLongRests(song.split);
        song.write(score);
        score.Fix();
        const std::string text = AnalysisText(score);
        EXPECT_EQ(score.GetNotes().size(), song.notes) << song.name;
        // On a mismatch the whole text is printed, since the hash alone can't show which note,
        // measure or group differs.
        EXPECT_EQ(TextHash(text), song.hash) << song.name << "\n" << text;
    }
}
