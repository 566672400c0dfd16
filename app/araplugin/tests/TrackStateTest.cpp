/*
 * Checks how TrackState reads a saved state and takes the tempo-following flag from it. The first
 * test turns trees into bytes with StreamOf and expects back either an equivalent tree or an
 * invalid one. The second walks a table of states and compares what FollowsHostTempo returns with
 * the expected flag.
 */
#include <gtest/gtest.h>

#include "app/araplugin/TrackState.h"

namespace cantelo {

namespace {

juce::MemoryBlock StreamOf(const juce::ValueTree& tree) {
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return out.getMemoryBlock();
}

}  // namespace

TEST(TrackState, ReadsOnlyAStateTreeFromBytes) {
    juce::ValueTree state("StateInformation");
    state.setProperty("TempoSync", true, nullptr);
    state.appendChild(juce::ValueTree("Song"), nullptr);
    const juce::MemoryBlock good = StreamOf(state);
    EXPECT_TRUE(TrackState::Read(good.getData(), good.getSize()).isEquivalentTo(state));

    const juce::MemoryBlock otherTree = StreamOf(juce::ValueTree("Project"));
    EXPECT_FALSE(TrackState::Read(otherTree.getData(), otherTree.getSize()).isValid());
    const char garbage[] = "\x10StateInformation\xff\xff\xff\xff";
    EXPECT_FALSE(TrackState::Read(garbage, sizeof(garbage)).isValid());
    // Half of a valid stream must be refused whole, not returned as a partly filled tree.
    EXPECT_FALSE(TrackState::Read(good.getData(), good.getSize() / 2).isValid());
    EXPECT_FALSE(TrackState::Read(nullptr, 10).isValid());
}

TEST(TrackState, ALoadedStateSetsTempoSyncOnlyWhenItHoldsSomething) {
    struct Case {
        const char* what;
        juce::var stored;  // void: no TempoSync property
        bool children;
        bool current;
        bool expected;
    };
    // Having children is what counts as holding something: the second row stores true but has
    // none, so the current false stays.
    const Case cases[] = {
        {"an empty state keeps it on", {}, false, true, true},
        {"an empty state keeps it off", true, false, false, false},
        {"children without the property turn it off", {}, true, true, false},
        {"stored on", true, true, false, true},
        {"stored off", false, true, true, false},
    };
    for (const auto& c : cases) {
        juce::ValueTree state("StateInformation");
        // An absent property and a stored false are different cases, so a void value leaves the
        // property unset.
        if (!c.stored.isVoid()) state.setProperty("TempoSync", c.stored, nullptr);
        if (c.children) state.appendChild(juce::ValueTree("Song"), nullptr);
        EXPECT_EQ(TrackState::FollowsHostTempo(state, c.current), c.expected) << c.what;
    }
}

}  // namespace cantelo
