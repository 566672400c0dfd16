/*
 * Checks the map from track to voice file through its public calls: one entry per track,
 * notification on each set and remove, entries in byte order, and listeners that leave during a
 * notification. RecordingListener keeps the track ids in the order they arrive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/document/AllSelectedVoicesMap.h"

namespace cantelo {

namespace {

class RecordingListener : public AllSelectedVoicesMap::Listener {
public:
    void SelectedVoiceChanged(const juce::Uuid& trackId) override { changes.push_back(trackId); }

    std::vector<juce::Uuid> changes;
};

}  // namespace

TEST(AllSelectedVoicesMap, SetTwiceKeepsOneEntryAndNotifiesTwice) {
    AllSelectedVoicesMap map;
    RecordingListener listener;
    map.AddListener(&listener);
    const juce::Uuid track;
    map.Set(track, "/voices/a.nwv");
    map.Set(track, "/voices/b.nwv");
    const auto entries = map.GetAll();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.at(track), "/voices/b.nwv");
    EXPECT_EQ(listener.changes, (std::vector<juce::Uuid>{track, track}));
    // The listener is declared after the map and so destroyed before it; unregistering keeps the
    // map from holding a dangling pointer.
    map.RemoveListener(&listener);
}

TEST(AllSelectedVoicesMap, RemovingAnAbsentTrackStillNotifies) {
    AllSelectedVoicesMap map;
    RecordingListener listener;
    map.AddListener(&listener);
    const juce::Uuid kept;
    const juce::Uuid absent;
    map.Set(kept, "/voices/a.nwv");
    map.Remove(absent);
    EXPECT_EQ(map.GetAll().size(), 1u);
    map.Remove(kept);
    EXPECT_TRUE(map.GetAll().empty());
    // Three notices for one set and two removals: the absent track is announced although the map
    // did not change.
    EXPECT_EQ(listener.changes, (std::vector<juce::Uuid>{kept, absent, kept}));
    map.RemoveListener(&listener);
}

TEST(AllSelectedVoicesMap, EntriesAreOrderedByTheirBytes) {
    AllSelectedVoicesMap map;
    const juce::Uuid high("ff000000-0000-0000-0000-000000000000");
    // The last byte is the larger one here, so an order that began at the end would put this id
    // second and fail the test.
    const juce::Uuid low("01000000-0000-0000-0000-0000000000ff");
    map.Set(high, "high");
    map.Set(low, "low");
    const auto entries = map.GetAll();
    EXPECT_EQ(entries.begin()->first, low);
    EXPECT_EQ(entries.rbegin()->first, high);
}

TEST(AllSelectedVoicesMap, AListenerRemovedDuringANotificationIsNotCalled) {
    AllSelectedVoicesMap map;
    RecordingListener second;
    struct Remover : AllSelectedVoicesMap::Listener {
        AllSelectedVoicesMap* map = nullptr;
        RecordingListener* other = nullptr;
        void SelectedVoiceChanged(const juce::Uuid&) override { map->RemoveListener(other); }
    } remover;
    remover.map = &map;
    remover.other = &second;
    map.AddListener(&second);
    map.AddListener(&remover);  // called first: the list calls the latest addition first
    // The remover runs first and takes the other listener off while the notification is still
    // under way.
    map.Set(juce::Uuid(), "x");
    EXPECT_TRUE(second.changes.empty());
    map.RemoveListener(&remover);
}

}  // namespace cantelo
