#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/processor/SingerProcessor.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/processor/tests/TestPlayHead.h"
#include "app/songtrack/StagedSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr double kStagedRate = 48000.0;
constexpr int kStagedBlock = 480;

const VoiceCatalogue& StagedCatalogue() {
    static const VoiceCatalogue catalogue = CatalogueOf({MakeVoice("Staged")});
    return catalogue;
}

// A track with a voice and two notes adopted by a processor, on two stand-in engines
// behind one that stages edits (or on one stand-in engine alone).
struct StagedTrack {
    explicit StagedTrack(bool staged) {
        juce::MessageManager::getInstance();  // the voice check's verdict comes as a message
        std::unique_ptr<ISingerEngine> engine;
        if (staged)
            engine = std::make_unique<StagedSingerEngine>([] { return std::make_unique<FakeSingerEngine>(); });
        else
            engine = std::make_unique<FakeSingerEngine>();
        auto* singer = new Singer(1, nullptr, nullptr, nullptr, nullptr, std::move(engine));
        UseStandInVoices();
        singer->GetScore().noteTrack.Add(JapaneseNote(0, 960, kSa), nullptr);
        singer->GetScore().noteTrack.Add(JapaneseNote(960, 960, kSa), nullptr);
        for (FakeSingerEngine* fake : Fakes(*singer)) fake->score = &singer->GetScore();
        EXPECT_TRUE(singer->SetVoice(MakeVoice("Staged")));
        processor = std::make_unique<SingerProcessor>(StagedCatalogue(), singer, juce::ValueTree(), nullptr, nullptr);
        for (FakeSingerEngine* fake : Fakes(*singer)) fake->score = &singer->GetScore();
        processor->setPlayHead(&head);
        processor->setPlayConfigDetails(0, 2, kStagedRate, kStagedBlock);
        processor->prepareToPlay(kStagedRate, kStagedBlock);
        EXPECT_TRUE(PumpMessagesUntil([singer] { return !singer->IsVoiceCheckRunning(); }));
    }

    // The first entry is the engine that plays, which Playing relies on; the second, when there is
    // one, is the other state. A swap changes which comes first, so callers ask again instead of
    // keeping the list. The static casts hold because the constructor puts only FakeSingerEngine
    // objects behind either kind of engine.
    static std::vector<FakeSingerEngine*> Fakes(Singer& singer) {
        auto* staged = dynamic_cast<StagedSingerEngine*>(&singer.GetEngine());
        if (staged == nullptr) return {static_cast<FakeSingerEngine*>(&singer.GetEngine())};
        std::vector<FakeSingerEngine*> fakes{static_cast<FakeSingerEngine*>(&staged->GetPlaying())};
        if (staged->GetOther() != nullptr) fakes.push_back(static_cast<FakeSingerEngine*>(staged->GetOther()));
        return fakes;
    }
    Singer& GetSinger() { return *processor->GetSinger(); }
    // The stand-in the audio thread renders from now.
    FakeSingerEngine& Playing() { return *Fakes(GetSinger()).front(); }

    // The position is set first because the processor reads the play head while it processes. One
    // block is 480 samples, 10 ms at 48000 Hz.
    juce::AudioBuffer<float> Block(juce::int64 position) {
        head.Set(true, position);
        juce::AudioBuffer<float> buffer(2, kStagedBlock);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        return buffer;
    }

    // Declared before the processor, which is given a pointer to it, so it is destroyed after the
    // processor.
    TestPlayHead head{kStagedRate};
    std::unique_ptr<SingerProcessor> processor;
};

// One random step of the equivalence test, made the same way on any track.
void MakeStep(Singer& singer, unsigned what, unsigned pick) {
    NoteTrack& notes = singer.GetScore().noteTrack;
    const int count = notes.GetNumEvents();
    // Each step gets its own transaction, so a later undo takes back one step and not a run of
    // them.
    singer.GetUndoManager().beginNewTransaction();
    switch (what) {
        // Positions run from 1920 to 8640, past the two first notes: pick 10 gives 960 * (2 + 2) =
        // 3840. Repeated picks can land on the same position.
        case 0: singer.AddNotes({JapaneseNote(960 * (2 + static_cast<int>(pick % 8)), 480, kRa)}); break;
        case 1:
            // The last note is never deleted, which keeps count above zero for the modulo in case
            // 3.
            if (count > 1) singer.DeleteNotes({static_cast<int>(pick % static_cast<unsigned>(count))});
            break;
        case 2: singer.ChangeFrameParameters(6 + static_cast<int>(pick % 3), {0.1 * (pick % 7), 0.3}, pick % 50); break;
        case 3: {
            const int index = static_cast<int>(pick % static_cast<unsigned>(count));
            juce::ValueTree note = notes.GetEvent(index);
            // An octave of 3 becomes 4 and any other becomes 3. These property writes bypass the
            // undo manager; the edit itself goes through ChangeNotes.
            note.setProperty(ScoreIds::PitchOctave, static_cast<int>(note[ScoreIds::PitchOctave]) == 3 ? 4 : 3,
                             nullptr);
            note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(pick % 2 == 0 ? kKu : kRa), nullptr);
            singer.ChangeNotes({index}, {note});
            break;
        }
        case 4: {
            std::vector<double> timing;
            singer.GetDurationParameters(timing, false);
            // With one entry the modulo below would divide by zero. The index starts at 1, so the
            // first entry stays as it is: with 5 entries, pick 10 gives 1 + 10 % 4 = 3.
            if (timing.size() < 2) break;
            const int index = 1 + static_cast<int>(pick % (timing.size() - 1));
            singer.ChangeDurationParameters({timing[static_cast<size_t>(index)] + 0.01}, index);
            break;
        }
        case 5: singer.SetGlobalParameterToEngine(static_cast<int>(pick % 5), 0.1 * (pick % 4)); break;
        case 6: singer.GetUndoManager().undo(); break;
        default: singer.GetUndoManager().redo(); break;
    }
}

}  // namespace

// A note edit, its undo and its redo go into the engine's state that does not play:
// the old song plays on unchanged (and the processor plays) through every engine change,
// and only the swap at the close finds the processor suspended.
TEST(StagedEdits, AScoreEditGoesIntoTheOtherStateAndOnlyItsSwapSuspends) {
    StagedTrack track(true);
    Singer& singer = track.GetSinger();
    ASSERT_EQ(StagedTrack::Fakes(singer).size(), 2u);
    singer.GetUndoManager().clearUndoHistory();
    // The cases build on each other: the undo takes back the delete before it, and the redo makes
    // that delete again.
    const struct {
        const char* name;
        std::function<bool()> edit;
    } cases[] = {
        {"add", [&] { return singer.AddNotes({JapaneseNote(1920, 480, kRa)}); }},
        {"lyric", [&] { return singer.ChangeNotes({1}, {JapaneseNote(960, 960, kKu)}); }},
        {"delete", [&] { return singer.DeleteNotes({0}); }},
        {"undo", [&] { return singer.GetUndoManager().undo(); }},
        {"redo", [&] { return singer.GetUndoManager().redo(); }},
    };
    for (const auto& c : cases) {
        FakeSingerEngine* playing = &track.Playing();
        // A copy, so it still shows the song from before the edit when the swap hook compares
        // against it.
        const FakeSingerEngine::State playedBefore = playing->state;
        std::vector<std::pair<FakeSingerEngine*, bool>> changes;
        for (FakeSingerEngine* fake : StagedTrack::Fakes(singer))
            fake->onChange = [&, fake](const char*) { changes.push_back({fake, track.processor->isSuspended()}); };
        std::vector<bool> swapsSuspended;
        bool oldSongPlayedToTheSwap = false;
        const auto swap = singer.onSwapEngineState;
        // Wraps the processor's own hook rather than replacing it: the checks run inside the
        // function handed to swap, after the processor has prepared and just before inner
        // exchanges the states.
        singer.onSwapEngineState = [&](const std::function<void()>& inner) {
            swap([&] {
                swapsSuspended.push_back(track.processor->isSuspended());
                oldSongPlayedToTheSwap = &track.Playing() == playing && playing->state == playedBefore;
                inner();
            });
        };

        singer.GetUndoManager().beginNewTransaction();
        ASSERT_TRUE(c.edit()) << c.name;
        // Both hooks capture locals of this loop pass by reference, so they are taken off before
        // the pass ends.
        singer.onSwapEngineState = swap;
        for (FakeSingerEngine* fake : StagedTrack::Fakes(singer)) fake->onChange = nullptr;

        ASSERT_FALSE(changes.empty()) << c.name;
        for (const auto& [fake, suspended] : changes) {
            EXPECT_NE(fake, playing) << c.name << ": a change reached the state that played";
            EXPECT_FALSE(suspended) << c.name << ": a change found the processor suspended";
        }
        // Comparing with a one-element vector checks two things at once: there was exactly one
        // swap, and the processor was suspended during it.
        EXPECT_EQ(swapsSuspended, std::vector<bool>{true}) << c.name;
        EXPECT_TRUE(oldSongPlayedToTheSwap) << c.name;
        EXPECT_NE(&track.Playing(), playing) << c.name << ": the edited state plays after the swap";
        EXPECT_FALSE(track.processor->isSuspended()) << c.name;
    }
}

// Random note, lyric, curve, timing and global edits, undos and redos on a track that
// stages its edits and on one that makes them into its only engine: after each step the
// state that plays holds what the single engine holds, and both sing the same block.
TEST(StagedEdits, StagedEditsLeaveThePlayingStateAsOneEngineIsLeft) {
    StagedTrack staged(true);
    StagedTrack single(false);
    // The fixed seed gives the same steps on every run, so a reported step number can be
    // reproduced.
    std::mt19937 random(23);
    for (int step = 0; step < 80; ++step) {
        // Drawn once per step and passed to both tracks; drawing inside the calls would give them
        // different edits.
        const unsigned what = random() % 8;
        const unsigned pick = random();
        MakeStep(staged.GetSinger(), what, pick);
        MakeStep(single.GetSinger(), what, pick);
        ASSERT_TRUE(staged.Playing().state == single.Playing().state) << "step " << step << ", kind " << what;
        EXPECT_EQ(staged.GetSinger().GetLengthInSamples(), single.GetSinger().GetLengthInSamples()) << "step " << step;
        // The start of the song and one second in, at 48000 samples a second. Both tracks render
        // the same sequence of blocks, and the samples of the first channel must match exactly,
        // with no tolerance.
        for (const juce::int64 position : {juce::int64{0}, juce::int64{48000}}) {
            const auto a = staged.Block(position), b = single.Block(position);
            for (int i = 0; i < kStagedBlock; ++i)
                ASSERT_EQ(a.getSample(0, i), b.getSample(0, i)) << "step " << step << " at " << position;
        }
    }
}

}  // namespace cantelo
