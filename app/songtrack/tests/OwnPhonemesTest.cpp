#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/TempoTrack.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr const char* kKa = "\xe3\x81\x8b";    // か
constexpr const char* kTa = "\xe3\x81\x9f";    // た
constexpr const char* kLong = "\xe3\x83\xbc";  // ー
constexpr const char* kN = "\xe3\x82\x93";     // ん

struct SungNote {
    int clock;
    int duration;
    std::string lyric;
    bool staccato = false;
    bool breath = false;
    const char* past = nullptr;  // phonemes kept from an earlier analysis
};

juce::ValueTree MakeSungNote(const SungNote& note) {
    juce::ValueTree tree = NoteTrack::MakeEvent(note.clock, note.duration, note.lyric, 60 + note.clock / 480 % 5, 0, 3,
                                                false, note.staccato, note.breath, 1, false);
    if (note.past != nullptr) tree.setProperty(ScoreIds::PastAnalyzedPhoneme, note.past, nullptr);
    return tree;
}

// What a note shows and keeps after the analysis: phonemes / defaults / language.
juce::String AnalysedNotes(const NoteTrack& notes) {
    juce::StringArray out;
    for (const auto& note : notes.tree)
        out.add(note[ScoreIds::Phoneme].toString() + "/" + note[ScoreIds::DefaultPhoneme].toString() + "/" +
                note[ScoreIds::AnalyzedNoteLanguage].toString());
    return out.joinIntoString(" ");
}

juce::String Joined(const std::vector<std::string>& phonemes) {
    juce::StringArray out;
    for (const auto& phoneme : phonemes) out.add(juce::String::fromUTF8(phoneme.c_str()));
    return out.joinIntoString(" ");
}

}  // namespace

// Notes that sing phonemes of their own keep, as their defaults, what their lyrics alone
// would sing; a note held on after one (ー) takes its default from the lyric before it too.
// The analysis gives the defaults beside it, except where a lyric goes on after its
// brackets: the lyrics alone are then written and analysed again.
TEST(OwnPhonemes, NotesShowTheirPhonemesAndKeepWhatTheLyricsAloneWouldSingAcrossAnEdit) {
    const std::string sa = kSa, ka = kKa, ta = kTa, ku = kKu, ra = kRa;
    const struct {
        const char* what;
        std::vector<SungNote> notes;
        int tempoChangeAt;  // 0: none
        int writes;         // and analyses of the score for the edit
        const char* analysed;
        const char* sung;
    } cases[] = {
        {"an own phoneme before a held note, a staccato and a breath",
         {{0, 480, sa},
          {480, 480, ka + "[k,i]"},
          {960, 480, kLong},
          {1440, 480, ku, true},
          {1920, 480, ra + "[r,e]", false, true},
          {2400, 480, ta}},
         0,
         1,
         "s,a/s,a/1 k,i/k,a/1 i/a/1 k,u/k,u/1 r,e/r,a/1 t,a/t,a/1",
         "s a k i i k u r e br t a pau"},
        {"a rest, a tied own phoneme across a tempo change and kept phonemes",
         {{0, 480, sa},
          {960, 960, ta + "[t,o]"},
          {1920, 480, kN},
          {2880, 480, ka, false, false, "k,e"},
          {3360, 480, kLong}},
         1440,
         1,
         "s,a/s,a/1 t,o/t,a/1 N/N/1 k,e/k,a/1 e/a/1",
         "s a pau t o N pau k e e pau"},
        {"phonemes without a lyric, and empty brackets",
         {{0, 480, sa}, {480, 480, "[t,e]"}, {960, 480, ku}, {1440, 480, ra + "[]"}},
         0,
         1,
         "s,a/s,a/1 t,e/a/1 k,u/k,u/1 r,a/r,a/1",
         "s a t e k u r a pau"},
        {"text after the brackets",
         {{0, 480, sa + "[k,a]" + ku}, {480, 480, kLong}, {960, 480, ra}},
         0,
         2,
         "k,a/s,a/1 a/a/1 r,a/r,a/1",
         "k a a r a pau"},
    };
    for (const auto& c : cases) {
        TestTrack track;
        NWSingerWrapper& wrapper = track.wrapper;
        for (const SungNote& note : c.notes)
            ASSERT_TRUE(wrapper.GetScore().noteTrack.Add(MakeSungNote(note), nullptr)) << c.what;
        if (c.tempoChangeAt > 0) {
            ASSERT_TRUE(wrapper.GetScore().tempoTrack->Add(TempoTrack::MakeEvent(c.tempoChangeAt, 90.0), nullptr));
        }
        ASSERT_TRUE(wrapper.SetVoice(MakeVoice("OwnPhonemes"))) << c.what;
        ASSERT_TRUE(wrapper.SyncScoreToEngine()) << c.what;

        juce::ValueTree raised = wrapper.GetScore().noteTrack.GetEvent(0);
        raised.setProperty(ScoreIds::PitchOctave, static_cast<int>(raised[ScoreIds::PitchOctave]) + 1, nullptr);
        const NWSingerWrapper::EngineSyncCounts before = wrapper.GetEngineSyncCounts();
        ASSERT_TRUE(wrapper.ChangeNotes({0}, {raised})) << c.what;
        EXPECT_EQ(wrapper.GetEngineSyncCounts().conversions - before.conversions, c.writes) << c.what;
        EXPECT_EQ(wrapper.GetEngineSyncCounts().analyses - before.analyses, c.writes) << c.what;
        EXPECT_EQ(AnalysedNotes(wrapper.GetScore().noteTrack), juce::String::fromUTF8(c.analysed)) << c.what;
        EXPECT_EQ(Joined(track.engine->state.phonemes), c.sung) << c.what;
    }
}

}  // namespace cantelo
