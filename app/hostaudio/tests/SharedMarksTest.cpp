/*
 * Checks how one song track's edit of the shared tempo reaches the other tracks: through the undo
 * history in the first test, and through the freeze state in the second. Each scenario builds its
 * own engine, so histories, tracks and owner commands do not carry over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/document/TempoTrack.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"

namespace cantelo {

using namespace HostAudioTesting;
using namespace SongTrackTesting;

namespace {

// The actions of the tempo mark that track 0 adds, with the given number of song tracks.
int ActionsOfATempoMarkWith(int tracks) {
    HostEngine engine;
    engine.controller.PrepareToPlay(kBlock, kRate);
    for (int i = 0; i < tracks; ++i) engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
    juce::UndoManager& undo = engine.controller.GetUndoManager();
    // Adding the tracks may leave steps behind; with these gone, one undo must empty the history.
    undo.clearUndoHistory();
    Singer* origin = engine.controller.GetSingerProcessor(0)->GetSinger();
    EXPECT_TRUE(origin->AddMarks({TempoTrack::MakeEvent(1920, 90.0)}, false));
    // Read before the undo, while the transaction still holds its actions.
    const int actions = undo.getNumActionsInCurrentTransaction();
    EXPECT_EQ(engine.controller.GetTempoTrack().GetNumEvents(), 2);
    for (int i = 0; i < tracks; ++i) EXPECT_FALSE(engine.controller.GetSingerProcessor(i)->isSuspended()) << i;
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(engine.controller.GetTempoTrack().GetNumEvents(), 1);
    EXPECT_FALSE(undo.canUndo());
    return actions;
}

}  // namespace

TEST(SharedMarks, AMarkChangeOfOneTrackSavesAndRestoresEveryOtherInTheSameStep) {
    const int alone = ActionsOfATempoMarkWith(1);
    // With three tracks there are two others, and each adds two actions, one to save and one to
    // restore: alone + 4.
    EXPECT_EQ(ActionsOfATempoMarkWith(3), alone + 2 * 2);
}

TEST(SharedMarks, AnEditThatMakesAFreezeStaleUnfreezesItAndAnOtherEditDoesNot) {
    HostEngine engine;
    AudioController& controller = engine.controller;
    controller.PrepareToPlay(kBlock, kRate);
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kSa)});
    engine.AddStandInSongTrack({JapaneseNote(0, 960, kKu)});
    Singer* frozen = controller.GetSingerProcessor(0)->GetSinger();
    ASSERT_TRUE(frozen->Freeze());
    // The render ends while messages are pumped, so the wait is for any state other than freezing,
    // and the next line then tells success from failure.
    ASSERT_TRUE(PumpMessagesUntil([&] { return frozen->GetFreezeState() != FreezeState::kFreezing; }));
    ASSERT_EQ(frozen->GetFreezeState(), FreezeState::kFrozen);

    // A volume change on the other track leaves this track's notes alone, so its freeze must
    // survive.
    controller.SetVolumeToUndoManager(1, 0.0, -6.0);
    PumpMessagesFor(50);
    EXPECT_EQ(frozen->GetFreezeState(), FreezeState::kFrozen);
    EXPECT_TRUE(engine.owner.commands.empty());

    // A tempo mark from the other track moves this track's notes in time.
    ASSERT_TRUE(controller.GetSingerProcessor(1)->GetSinger()->AddMarks({TempoTrack::MakeEvent(0, 60.0)}, false));
    ASSERT_TRUE(PumpMessagesUntil([&] { return frozen->GetFreezeState() == FreezeState::kNotFrozen; }));
    PumpMessagesFor(20);
    // Comparing the whole vector also shows that the owner was told once.
    EXPECT_EQ(engine.owner.commands, std::vector<int>{9});
}

}  // namespace cantelo
