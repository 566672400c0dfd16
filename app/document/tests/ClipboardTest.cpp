/*
 * Pins down what goes into and comes out of the clipboard: a kind number, a content tree and a map
 * of curves. The tests store a clip with Set, read it back with Get through three output
 * arguments, and ask which kind is held. Outputs start with telltale values, so an argument left
 * alone can be told from one written. The last test covers the sharing of one instance between
 * holders.
 */
#include <gtest/gtest.h>

#include "app/document/Clipboard.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

namespace {

juce::ValueTree MakeContent(const char* lyric) {
    juce::ValueTree content("ClipboardValue");
    content.appendChild(MakeNote({0, 480, lyric}), nullptr);
    return content;
}

}  // namespace

TEST(Clipboard, NothingComesOutBeforeTheFirstClip) {
    const Clipboard clipboard;
    int kind = 42;
    juce::ValueTree content("Untouched");
    Clipboard::CurveMap curves{{7, {1.0}}};
    clipboard.Get(kind, content, curves);
    EXPECT_EQ(kind, 42);
    EXPECT_TRUE(content.hasType("Untouched"));
    EXPECT_EQ(curves, (Clipboard::CurveMap{{7, {1.0}}}));
    // With nothing stored no kind matches, not even -1 or 0, which an empty state could easily be
    // mistaken for.
    for (int k : {-1, 0, 1, 10, 21}) EXPECT_FALSE(clipboard.IsClippedSource(k)) << k;
    EXPECT_FALSE(clipboard.IsMusicalSymbolClip());
}

TEST(Clipboard, KnowsTheKindOfItsClip) {
    Clipboard clipboard;
    clipboard.Set(Clipboard::kKeyMarks, MakeContent("a"), {});
    EXPECT_TRUE(clipboard.IsMusicalSymbolClip());
    EXPECT_TRUE(clipboard.IsClippedSource(11));
    EXPECT_FALSE(clipboard.IsClippedSource(0));
    const struct {
        int kind;
        // Kinds 10 to 13 count as mark clips; 9 and 14 stand just outside to fix both ends of the
        // range.
        bool markClip;
    } cases[] = {{0, false}, {1, false}, {9, false}, {10, true}, {11, true}, {12, true}, {13, true}, {14, false}, {21, false}};
    for (const auto& c : cases) {
        clipboard.Set(c.kind, MakeContent("a"), {});
        EXPECT_EQ(clipboard.IsMusicalSymbolClip(), c.markClip) << c.kind;
    }
}

TEST(Clipboard, HandsOutIndependentCopies) {
    Clipboard clipboard;
    auto original = MakeContent("a");
    clipboard.Set(Clipboard::kNotes, original, {{8, {0.5, 0.25}}});
    // Editing the source after Set must not reach the stored clip, so Set has to take a deep copy;
    // a ValueTree copied plainly would still share its node.
    original.getChild(0).setProperty(ScoreIds::Lyric, "changed", nullptr);

    int kind = -5;
    juce::ValueTree first;
    Clipboard::CurveMap curves;
    clipboard.Get(kind, first, curves);
    EXPECT_EQ(kind, Clipboard::kNotes);
    EXPECT_TRUE(first.isEquivalentTo(MakeContent("a")));
    EXPECT_EQ(curves, (Clipboard::CurveMap{{8, {0.5, 0.25}}}));

    // The same holds on the way out: changing what Get returned must leave the clip as it was for
    // the next paste.
    first.getChild(0).setProperty(ScoreIds::Lyric, "edited", nullptr);
    curves[8].push_back(1.0);
    juce::ValueTree second;
    clipboard.Get(kind, second, curves);
    EXPECT_TRUE(second.isEquivalentTo(MakeContent("a")));
    // ValueTree compares by node, not by content, so this shows that two reads give two separate
    // trees.
    EXPECT_NE(first, second);
    // The map went into the second Get still holding the extra 1.0, so Get has to replace the
    // contents rather than add to them.
    EXPECT_EQ(curves, (Clipboard::CurveMap{{8, {0.5, 0.25}}}));
}

TEST(Clipboard, AClipWithoutContentGivesAnInvalidTree) {
    Clipboard clipboard;
    clipboard.Set(Clipboard::kCollectiveSelection, {}, {});
    int kind = 0;
    juce::ValueTree content("Something");
    // The tree and the map start filled to show that an empty clip clears them, unlike a clipboard
    // that was never set.
    Clipboard::CurveMap curves{{1, {}}};
    clipboard.Get(kind, content, curves);
    EXPECT_EQ(kind, 21);
    EXPECT_FALSE(content.isValid());
    EXPECT_TRUE(curves.empty());
}

TEST(Clipboard, OneInstanceIsSharedByEveryHolder) {
    juce::SharedResourcePointer<Clipboard> first;
    {
        // The second holder ends with this block. The first keeps the shared object alive, so the
        // clip set here is still there afterwards; with no holder left the object would be
        // destroyed.
        juce::SharedResourcePointer<Clipboard> second;
        EXPECT_EQ(&*first, &*second);
        second->Set(Clipboard::kTiming, MakeContent("a"), {});
    }
    EXPECT_TRUE(first->IsClippedSource(Clipboard::kTiming));
}

}  // namespace cantelo
