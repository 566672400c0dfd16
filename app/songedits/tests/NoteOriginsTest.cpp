// The origins an edit leaves, followed as a stretch listed between notes that kept their
// place, are those a list of every note's origin follows, through any adds, removals and
// moves; the notes said to keep their index, or their distance from the end, do.
#include <gtest/gtest.h>

#include <cstddef>
#include <numeric>
#include <vector>

#include <juce_core/juce_core.h>

#include "app/songedits/NoteOrigins.h"

namespace cantelo {

namespace {

struct OriginsCase {
    const char* what;
    int notes;
    int steps;
    // Of 10 draws: how many add a note, how many take one out (the rest move one).
    int adds;
    int removals;
};

constexpr OriginsCase kOriginsCases[] = {
    {"mostly added", 40, 60, 6, 2},
    {"mostly taken out", 200, 120, 2, 6},
    {"mostly moved", 80, 80, 2, 2},
    {"from no notes", 0, 50, 5, 3},
};

// Every note's origin, followed as a list.
void FollowWhole(std::vector<int>& whole, int kind, size_t a, size_t b) {
    if (kind == 0) {
        if (a <= whole.size()) whole.insert(whole.begin() + static_cast<std::ptrdiff_t>(a), -1);
    } else if (kind == 1) {
        if (a < whole.size()) whole.erase(whole.begin() + static_cast<std::ptrdiff_t>(a));
    } else if (a < whole.size() && b < whole.size()) {
        const int moved = whole[a];
        whole.erase(whole.begin() + static_cast<std::ptrdiff_t>(a));
        whole.insert(whole.begin() + static_cast<std::ptrdiff_t>(b), moved);
    }
}

}  // namespace

TEST(NoteOrigins, FollowsAnEditAsAListOfEveryNoteDoes) {
    size_t keptAround = 0;
    for (const OriginsCase& test : kOriginsCases)
        for (const int seed : {31, 32, 33, 34, 35}) {
            SCOPED_TRACE(test.what);
            juce::Random random(seed);
            for (int edit = 0; edit < 20; ++edit) {
                const int notes = test.notes + random.nextInt(test.notes + 1);
                NoteOrigins origins(static_cast<size_t>(notes));
                std::vector<int> whole(static_cast<size_t>(notes));
                std::iota(whole.begin(), whole.end(), 0);
                // Most edits touch a few notes near each other; some reach far, or past the end.
                const int steps = 1 + random.nextInt(edit % 4 == 0 ? test.steps : 4);
                const int near = random.nextInt(notes + 1);
                for (int step = 0; step < steps; ++step) {
                    const int draw = random.nextInt(10);
                    const int kind = draw < test.adds ? 0 : draw < test.adds + test.removals ? 1 : 2;
                    const int count = static_cast<int>(whole.size());
                    const auto pick = [&] {
                        if (random.nextInt(5) == 0) return random.nextInt(count + 2);
                        return std::max(0, std::min(count, near + random.nextInt(7) - 3));
                    };
                    const auto a = static_cast<size_t>(pick());
                    const auto b = static_cast<size_t>(pick());
                    FollowWhole(whole, kind, a, b);
                    if (kind == 0)
                        origins.Added(a);
                    else if (kind == 1)
                        origins.Removed(a);
                    else
                        origins.Moved(a, b);
                    ASSERT_EQ(origins.size(), whole.size()) << "seed " << seed << " edit " << edit << " step " << step;
                    ASSERT_EQ(origins.Whole(), whole) << "seed " << seed << " edit " << edit << " step " << step;
                    for (size_t j = 0; j < whole.size(); ++j) ASSERT_EQ(origins[j], whole[j]) << "note " << j;
                    // What the kept ends claim holds of the list.
                    for (size_t j = 0; j < std::min(origins.KeptBefore(), whole.size()); ++j)
                        ASSERT_EQ(whole[j], static_cast<int>(j)) << "kept before " << origins.KeptBefore();
                    for (size_t j = origins.KeptFrom(); j < whole.size(); ++j)
                        ASSERT_EQ(whole[j], static_cast<int>(j) - origins.Shift())
                            << "kept from " << origins.KeptFrom();
                    ASSERT_EQ(origins.Shift(), static_cast<int>(whole.size()) - notes);
                }
                keptAround += origins.KeptBefore() + (origins.size() - std::min(origins.size(), origins.KeptFrom()));
            }
        }
    // The ends were mostly kept, not listed.
    EXPECT_GT(keptAround, 10000);
}

}  // namespace cantelo
