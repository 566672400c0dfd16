/*
 * Checks the notes map that GetShared gives out: what listeners are told, what a snapshot holds,
 * and that the map keeps its own copy of the notes it is given. Published builds a small tree
 * whose one varying value is the note's clock, so a publication can be told by that number.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/document/AllTrackNotesMap.h"

namespace cantelo {

namespace {

struct NotesMapListener : AllTrackNotesMap::Listener {
    void NotesChanged(const juce::Uuid& track) override { changed.push_back(track); }
    std::vector<juce::Uuid> changed;
};

juce::ValueTree Published(int noteClock) {
    juce::ValueTree notes("OtherNotes");
    juce::ValueTree score("Score");
    score.appendChild(juce::ValueTree("Note").setProperty("Clock", noteClock, nullptr), nullptr);
    notes.appendChild(score, nullptr);
    notes.appendChild(juce::ValueTree("Tempo"), nullptr);
    return notes;
}

}  // namespace

TEST(AllTrackNotesMap, OneMapWhileHeldAndEveryChangeTold) {
    const auto map = AllTrackNotesMap::GetShared();
    EXPECT_EQ(AllTrackNotesMap::GetShared(), map);
    NotesMapListener listener;
    map->AddListener(&listener);
    const juce::Uuid first;
    const juce::Uuid second;
    map->SetNotes(first, Published(0));
    map->SetNotes(second, Published(960));
    map->RemoveNotes(first);
    EXPECT_EQ(listener.changed, (std::vector<juce::Uuid>{first, second, first}));
    const auto snapshot = map->GetSnapshot();
    ASSERT_EQ(snapshot.size(), 1u);
    // isEquivalentTo compares content; == on a ValueTree asks for the same underlying object,
    // which a copy is not.
    EXPECT_TRUE(snapshot.at(second).isEquivalentTo(Published(960)));
    map->RemoveListener(&listener);
    // The listener is gone by now, so this removal must leave its list at three.
    map->RemoveNotes(second);
    EXPECT_EQ(listener.changed.size(), 3u);
}

TEST(AllTrackNotesMap, KeepsACopyThatLaterChangesOfTheCallersTreeDoNotReach) {
    const auto map = AllTrackNotesMap::GetShared();
    const juce::Uuid track;
    // The first round adds the entry, the second replaces it; both must copy.
    for (int publication = 0; publication < 2; ++publication) {
        juce::ValueTree notes = Published(publication);
        map->SetNotes(track, notes);
        notes.getChild(0).getChild(0).setProperty("Clock", 99, nullptr);
        EXPECT_EQ(static_cast<int>(map->GetSnapshot().at(track).getChild(0).getChild(0)["Clock"]), publication);
    }
    map->RemoveNotes(track);
}

}  // namespace cantelo
