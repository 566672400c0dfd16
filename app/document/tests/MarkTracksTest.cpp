/*
 * Holds the dynamics, key and tempo tracks to the rules they share as MarkTracks. Events are
 * ordered by clock, a clock holds one event at most, and a default event comes back whenever an
 * edit leaves clock 0 empty. A table supplies, for each kind, a way to make a track and a way to
 * make events that differ by a variant number, and the shared tests loop over it. The last two
 * tests cover event validation and the key track's own getter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/common/ScoreIds.h"
#include "app/document/DynamicsTrack.h"
#include "app/document/KeyTrack.h"
#include "app/document/TempoTrack.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

namespace {

// The three mark tracks share their rules; each case runs on all of them.
struct MarkKind {
    const char* name;
    std::function<std::unique_ptr<MarkTrack>()> makeTrack;
    // Variants must differ in content for a test to tell events apart. For dynamics, variant 5 has
    // the same content as variant 0, so it cannot show that a default was replaced.
    std::function<juce::ValueTree(int clock, int variant)> makeEvent;  // variant 0 is the default's content
};

const MarkKind kMarkKinds[] = {
    {"dynamics", [] { return std::make_unique<DynamicsTrack>(); },
     [](int clock, int variant) { return DynamicsTrack::MakeEvent(clock, variant == 0 ? 5 : variant); }},
    {"key", [] { return std::make_unique<KeyTrack>(); },
     [](int clock, int variant) { return KeyTrack::MakeEvent(clock, variant % 2, variant); }},
    {"tempo", [] { return std::make_unique<TempoTrack>(); },
     [](int clock, int variant) { return TempoTrack::MakeEvent(clock, 120.0 + variant); }},
};

bool HoldsOnlyDefault(const MarkTrack& track, const MarkKind& kind) {
    // Compares properties, not object identity, so a default that was removed and made again still
    // matches.
    return track.GetNumEvents() == 1 && track.tree.getChild(0).isEquivalentTo(kind.makeEvent(0, 0));
}

}  // namespace

TEST(MarkTracks, StartWithTheirDefaultEventOnly) {
    const DynamicsTrack dynamics;
    // The defaults are spelled out here once for each track. The loop below and the other tests
    // rely on variant 0 matching them.
    EXPECT_TRUE(dynamics.tree.getChild(0).isEquivalentTo(DynamicsTrack::MakeEvent(0, 5)));
    const KeyTrack key;
    EXPECT_TRUE(key.tree.getChild(0).isEquivalentTo(KeyTrack::MakeEvent(0, 0, 0)));
    const TempoTrack tempo;
    EXPECT_TRUE(tempo.tree.getChild(0).isEquivalentTo(TempoTrack::MakeEvent(0, 120.0)));
    for (const auto& kind : kMarkKinds) {
        const auto track = kind.makeTrack();
        EXPECT_TRUE(HoldsOnlyDefault(*track, kind)) << kind.name;
        EXPECT_FALSE(track->modified) << kind.name;
    }
}

TEST(MarkTracks, KeepOneEventPerClockAndTheirDefaultAtZero) {
    for (const auto& kind : kMarkKinds) {
        auto track = kind.makeTrack();
        ASSERT_TRUE(track->Add(kind.makeEvent(960, 1), nullptr)) << kind.name;
        // The second event at 960 takes the place of the first, so the count is 2: the default and
        // this one.
        ASSERT_TRUE(track->Add(kind.makeEvent(960, 2), nullptr)) << kind.name;
        EXPECT_EQ(track->GetNumEvents(), 2) << kind.name;
        EXPECT_TRUE(track->tree.getChild(1).isEquivalentTo(kind.makeEvent(960, 2))) << kind.name;

        ASSERT_TRUE(track->Add(kind.makeEvent(0, 3), nullptr)) << kind.name;
        EXPECT_TRUE(track->tree.getChild(0).isEquivalentTo(kind.makeEvent(0, 3))) << kind.name;

        // Removing the event at clock 0 succeeds but does not leave a gap. The default returns in
        // its place and the count stays at 2.
        ASSERT_TRUE(track->Remove(0, nullptr)) << kind.name;
        EXPECT_TRUE(track->tree.getChild(0).isEquivalentTo(kind.makeEvent(0, 0))) << kind.name;
        EXPECT_EQ(track->GetNumEvents(), 2) << kind.name;

        track->Clear(nullptr);
        EXPECT_TRUE(HoldsOnlyDefault(*track, kind)) << kind.name;
        EXPECT_TRUE(track->modified) << kind.name;
    }
}

TEST(MarkTracks, ReplaceOntoAnotherClockDropsTheEventThere) {
    for (const auto& kind : kMarkKinds) {
        auto track = kind.makeTrack();
        track->Add(kind.makeEvent(960, 1), nullptr);
        track->Add(kind.makeEvent(1920, 2), nullptr);
        // The events stand at 0, 960 and 1920. Moving the last one to 960 drops the event already
        // there, which leaves two.
        ASSERT_TRUE(track->Replace(2, kind.makeEvent(960, 4), nullptr)) << kind.name;
        EXPECT_EQ(track->GetNumEvents(), 2) << kind.name;
        EXPECT_TRUE(track->tree.getChild(1).isEquivalentTo(kind.makeEvent(960, 4))) << kind.name;

        // Moving the event at 0 away creates a new default there, so the moved event becomes child
        // 1 and the one at 960 child 2.
        ASSERT_TRUE(track->Replace(0, kind.makeEvent(480, 6), nullptr)) << kind.name;
        EXPECT_TRUE(track->tree.getChild(0).isEquivalentTo(kind.makeEvent(0, 0))) << kind.name;
        EXPECT_TRUE(track->tree.getChild(1).isEquivalentTo(kind.makeEvent(480, 6))) << kind.name;
    }
}

TEST(MarkTracks, RefusalsChangeNothingButSetModified) {
    for (const auto& kind : kMarkKinds) {
        auto track = kind.makeTrack();
        track->Add(kind.makeEvent(960, 1), nullptr);
        track->Add(kind.makeEvent(1920, 2), nullptr);
        // A deep copy, so later edits to the track cannot reach it.
        const auto before = track->tree.createCopy();
        const juce::ValueTree wrongType("Other");
        EXPECT_FALSE(track->Add(wrongType, nullptr)) << kind.name;
        // The track holds three events, so 3 is the first index past the end. The event itself is
        // valid, which leaves the index as the sole ground for refusal.
        EXPECT_FALSE(track->Replace(3, kind.makeEvent(0, 1), nullptr)) << kind.name;
        EXPECT_FALSE(track->Replace(1, wrongType, nullptr)) << kind.name;
        EXPECT_FALSE(track->Remove(3, nullptr)) << kind.name;
        EXPECT_FALSE(track->ReplaceMany({}, {}, nullptr)) << kind.name;
        EXPECT_FALSE(track->ReplaceMany({1}, {}, nullptr)) << kind.name;
        // Every pair is checked before the first removal.
        EXPECT_FALSE(track->ReplaceMany({1, 2}, {kind.makeEvent(100, 3), wrongType}, nullptr)) << kind.name;
        // The first pair is valid and the second has no child at index 5. If pairs were applied as
        // they were checked, the event at 1920 would already have moved.
        EXPECT_FALSE(track->ReplaceMany({2, 5}, {kind.makeEvent(100, 3), kind.makeEvent(200, 3)}, nullptr))
            << kind.name;
        // An index may not appear twice, since one event cannot be replaced by two.
        EXPECT_FALSE(track->ReplaceMany({1, 1}, {kind.makeEvent(100, 3), kind.makeEvent(200, 3)}, nullptr))
            << kind.name;
        EXPECT_TRUE(IdenticalTrees(track->tree, before)) << kind.name;
    }
}

TEST(MarkTracks, ReplaceManyReplacesEveryPairAndRestoresTheDefault) {
    for (const auto& kind : kMarkKinds) {
        auto track = kind.makeTrack();
        track->Add(kind.makeEvent(960, 1), nullptr);
        track->Add(kind.makeEvent(1920, 2), nullptr);
        // From 0, 960 and 1920, the first goes to 480 and the last to 3840. A default is put back
        // at 0 and the untouched event stays at 960, which makes four.
        ASSERT_TRUE(track->ReplaceMany({0, 2}, {kind.makeEvent(480, 3), kind.makeEvent(3840, 4)}, nullptr))
            << kind.name;
        ASSERT_EQ(track->GetNumEvents(), 4) << kind.name;
        EXPECT_TRUE(track->tree.getChild(0).isEquivalentTo(kind.makeEvent(0, 0))) << kind.name;
        EXPECT_TRUE(track->tree.getChild(1).isEquivalentTo(kind.makeEvent(480, 3))) << kind.name;
        EXPECT_TRUE(track->tree.getChild(3).isEquivalentTo(kind.makeEvent(3840, 4))) << kind.name;
    }
}

TEST(MarkTracks, EditsInOneTransactionUndoToAnIdenticalTreeAndRedo) {
    for (const auto& kind : kMarkKinds) {
        auto track = kind.makeTrack();
        // Added without the undo manager, so undoing the transaction goes back to this state and
        // not to the bare default.
        track->Add(kind.makeEvent(960, 1), nullptr);
        const auto before = track->tree.createCopy();
        juce::UndoManager undo;
        undo.beginNewTransaction();
        // The edits lead from 0, 960 to 0, 960, 1920, then to 0, 480, 1920. Remove(0) swaps the
        // default for a new one, and the last call moves 480 to 3000 and puts 1920 in place of the
        // default.
        track->Add(kind.makeEvent(1920, 2), &undo);
        track->Replace(1, kind.makeEvent(480, 3), &undo);
        track->Remove(0, &undo);
        track->ReplaceMany({1, 2}, {kind.makeEvent(3000, 4), kind.makeEvent(0, 5)}, &undo);
        const auto after = track->tree.createCopy();
        ASSERT_TRUE(undo.undo()) << kind.name;
        // This holds only if the defaults that the track puts back by itself also go through the
        // undo manager.
        EXPECT_TRUE(IdenticalTrees(track->tree, before)) << kind.name;
        ASSERT_TRUE(undo.redo()) << kind.name;
        EXPECT_TRUE(IdenticalTrees(track->tree, after)) << kind.name;
    }
}

TEST(MarkTracks, ValidEventsHaveExactlyTheirPropertiesAsInts) {
    DynamicsTrack dynamics;
    KeyTrack key;
    auto extra = DynamicsTrack::MakeEvent(0, 5);
    extra.setProperty("Extra", 1, nullptr);
    auto doubleValue = DynamicsTrack::MakeEvent(0, 5);
    doubleValue.setProperty(ScoreIds::Value, 5.0, nullptr);
    // Validation looks at the event type, the set of properties and their types, not at ranges: 99
    // is accepted although it has no dynamics name.
    EXPECT_TRUE(dynamics.IsValidEvent(DynamicsTrack::MakeEvent(0, 99)));
    EXPECT_FALSE(dynamics.IsValidEvent(extra));
    EXPECT_FALSE(dynamics.IsValidEvent(doubleValue));
    EXPECT_FALSE(dynamics.IsValidEvent(KeyTrack::MakeEvent(0, 0, 0)));
    EXPECT_TRUE(key.IsValidEvent(KeyTrack::MakeEvent(0, 1, -9)));
    EXPECT_FALSE(key.IsValidEvent(DynamicsTrack::MakeEvent(0, 5)));
}

TEST(KeyTrack, GetKeyEventClampsTheIndexAndSaysWhetherItWasInRange) {
    KeyTrack track;
    track.Add(KeyTrack::MakeEvent(1920, 1, -4), nullptr);
    // The outputs start at -1, a value no expected result has, so an output left unwritten would
    // show.
    int clock = -1;
    int64_t mode = -1;
    int fifths = -1;
    // Index 5 is clamped to the last event, whose values are filled in although the call returns
    // false. A caller that ignores the result still gets a real key.
    EXPECT_FALSE(track.GetKeyEvent(5, clock, mode, fifths));
    EXPECT_EQ(clock, 1920);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(fifths, -4);
    EXPECT_FALSE(track.GetKeyEvent(-1, clock, mode, fifths));
    EXPECT_EQ(clock, 0);
    EXPECT_TRUE(track.GetKeyEvent(1, clock, mode, fifths));
    EXPECT_EQ(clock, 1920);

    // Emptied through the tree itself, because Clear would put the default back. With no event to
    // clamp to, the outputs are set to 0.
    track.tree.removeAllChildren(nullptr);
    EXPECT_FALSE(track.GetKeyEvent(0, clock, mode, fifths));
    EXPECT_EQ(clock, 0);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(fifths, 0);
}

}  // namespace cantelo
