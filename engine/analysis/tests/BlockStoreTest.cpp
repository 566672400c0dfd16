#include "engine/analysis/BlockStore.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace nwsinger2 {
namespace {

// Writes its number into a shared log when destroyed; a negative number
// makes the constructor throw.
class Logged {
public:
    Logged(int number, std::vector<int>& log) : number_(number), log_(&log), text_(std::to_string(number)) {
        if (number < 0) throw std::invalid_argument("negative");
    }
    ~Logged() { log_->push_back(number_); }
    int GetNumber() const { return number_; }

private:
    int number_;
    std::vector<int>* log_;
    // Long enough to live on the heap, so that a missed destructor leaks.
    std::string text_ = std::string(64, 'x');
};

TEST(BlockStore, ObjectsKeepTheirAddressesAcrossBlocks) {
    std::vector<int> log;
    BlockStore<Logged, 3> store;
    std::vector<Logged*> made;
    for (int i = 0; i < 10; ++i) made.push_back(&store.Make(i, log));
    EXPECT_EQ(store.GetSize(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(made[static_cast<size_t>(i)]->GetNumber(), i);
    // Within a block the objects lie side by side, in the order made.
    EXPECT_EQ(made[1], made[0] + 1);
    EXPECT_EQ(made[2], made[1] + 1);
}

TEST(BlockStore, ClearDestroysEveryObjectLastMadeFirst) {
    std::vector<int> log;
    BlockStore<Logged, 2> store;
    for (int i = 0; i < 5; ++i) store.Make(i, log);
    store.Clear();
    EXPECT_EQ(log, (std::vector<int>{4, 3, 2, 1, 0}));
    EXPECT_EQ(store.GetSize(), 0u);
    store.Clear();
    EXPECT_EQ(log.size(), 5u);
}

TEST(BlockStore, ClearedStoreReusesItsBlocks) {
    std::vector<int> log;
    BlockStore<Logged, 4> store;
    Logged* first = &store.Make(1, log);
    store.Make(2, log);
    store.Clear();
    EXPECT_EQ(&store.Make(3, log), first);
    EXPECT_EQ(store.Make(3, log).GetNumber(), 3);
}

TEST(BlockStore, DestructionDestroysWhatIsLeft) {
    std::vector<int> log;
    {
        BlockStore<Logged, 2> store;
        for (int i = 0; i < 3; ++i) store.Make(i, log);
    }
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
}

TEST(BlockStore, ThrowingConstructorLeavesTheStoreAsItWas) {
    std::vector<int> log;
    BlockStore<Logged, 2> store;
    store.Make(0, log);
    store.Make(1, log);
    // The failed object would have opened the second block.
    EXPECT_THROW(store.Make(-1, log), std::invalid_argument);
    EXPECT_EQ(store.GetSize(), 2u);
    EXPECT_EQ(store.Make(2, log).GetNumber(), 2);
    store.Clear();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
}

}  // namespace
}  // namespace nwsinger2
