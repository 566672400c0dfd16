#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/look/LayerImageCache.h"
#include "app/trackview/TrackListArea.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

// One song track and one audio track, with their headers in a track list.
struct HeaderRig {
    HeaderRig() {
        engine.controller.PrepareToPlay(HostAudioTesting::kBlock, HostAudioTesting::kRate);
        EXPECT_TRUE(engine.controller.AddTrack(ITrackControl::SongTrack, -1, {}));
        EXPECT_TRUE(engine.controller.AddTrack(ITrackControl::AudioTrack, -1, {}));
        list = std::make_unique<TrackListArea>(engine.controller);
        list->setBounds(0, 0, 300, 400);
        list->SetTrackHeight(60.0);
    }
    TrackInfoPanel& Header(int index) { return *list->GetContent().GetHeader(index); }

    HostAudioTesting::HostEngine engine;
    std::unique_ptr<TrackListArea> list;
};

struct LayoutCase {
    int width, height;
    bool buttonsBesideName;  // mute, solo and freeze in the name's row
    bool slidersShown;
    bool slidersShareRow;
    const char* volumeLabel;
};

// The voice box is B = height x 100 / 58 wide; short labels below 2.5 B of width.
const LayoutCase kLayoutCases[] = {
    {300, 57, true, true, true, "VOL"},     // below the full height: one row of sliders
    {300, 58, false, true, false, "VOL"},   // full height: buttons move down, two slider rows
    {250, 58, false, true, false, "VOL"},   // exactly 2.5 B
    {249, 58, false, true, false, "V"},     // narrower
    {300, 120, false, true, false, "V"},    // B = 206: taller headers need more width
    {600, 120, false, true, false, "VOL"},  //
    {300, 30, true, false, false, "VOL"},   // no room for sliders
};

TEST(TrackHeaderLayout, HeightAndWidthDecideRowsAndLabels) {
    HeaderRig rig;
    for (const auto& row : kLayoutCases) {
        SCOPED_TRACE(juce::String(row.width) + " x " + juce::String(row.height));
        TrackInfoPanel& header = rig.Header(0);
        header.setSize(row.width, row.height);
        const int nameY = header.GetNameLabel().getY();
        EXPECT_EQ(header.GetMuteButton().getY() <= nameY + 1, row.buttonsBesideName);
        EXPECT_EQ(header.GetSoloButton().getY() <= nameY + 1, row.buttonsBesideName);
        ASSERT_NE(header.GetFreezeButton(), nullptr);
        EXPECT_EQ(header.GetFreezeButton()->getY() <= nameY + 1, row.buttonsBesideName);
        EXPECT_EQ(header.GetVolumeSlider().isVisible(), row.slidersShown);
        if (row.slidersShown) {
            EXPECT_EQ(header.GetVolumeSlider().getY() == header.GetPanSlider().getY(), row.slidersShareRow);
            EXPECT_EQ(header.GetVolumeLabel().getText(), juce::String(row.volumeLabel));
        }
    }
}

TEST(TrackHeaderLayout, VoiceBoxWidthIsSetAsideForEveryTrack) {
    HeaderRig rig;
    for (int index : {0, 1}) {
        TrackInfoPanel& header = rig.Header(index);
        header.setSize(300, 58);
        EXPECT_EQ(header.GetVoiceBoxArea(), juce::Rectangle<int>(20, 0, 100, 58));
        EXPECT_GE(header.GetNameLabel().getX(), 20 + 100 + 2);
    }
    EXPECT_TRUE(rig.Header(0).IsSongTrack());
    EXPECT_FALSE(rig.Header(1).IsSongTrack());
    EXPECT_EQ(rig.Header(1).GetFreezeButton(), nullptr);
}

TEST(TrackHeaderLayout, HeadersStackOneTrackHeightApartFromTheScrollOffset) {
    HeaderRig rig;
    rig.list->SetTrackHeight(120.0);
    rig.list->SetScrollY(50.0);
    EXPECT_EQ(rig.Header(0).getBounds(), juce::Rectangle<int>(0, -50, 300, 120));
    EXPECT_EQ(rig.Header(1).getBounds(), juce::Rectangle<int>(0, 70, 300, 120));
    EXPECT_EQ(rig.list->GetContent().getBounds(), juce::Rectangle<int>(0, 30, 300, 400 - 30 - 12));
    EXPECT_EQ(rig.list->GetPlusButton().getBounds(), juce::Rectangle<int>(275, 5, 20, 20));
}

// Pixels further apart than rounding can take them in any channel.
int PixelsApart(const juce::Image& a, const juce::Image& b) {
    constexpr int kRounding = 2;
    if (a.getBounds() != b.getBounds()) return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            count += std::abs(p.getRed() - q.getRed()) > kRounding ||
                             std::abs(p.getGreen() - q.getGreen()) > kRounding ||
                             std::abs(p.getBlue() - q.getBlue()) > kRounding
                         ? 1
                         : 0;
        }
    return count;
}

// The track list in a window, painted through it with its kept image, or straight.
juce::Image PaintList(juce::Component& parent, bool kept) {
    LayerImageCache::SetCachingEnabled(kept);
    juce::Image image(juce::Image::ARGB, parent.getWidth(), parent.getHeight(), true);
    {
        juce::Graphics g(image);
        parent.paintEntireComponent(g, false);
    }
    LayerImageCache::SetCachingEnabled(true);
    return image;
}

// The track list keeps its pixels while the events beside it move; every change the
// host makes to the tracks still shows in the next paint, as a straight paint shows it.
TEST(TrackHeaderLayout, EachChangeOfTheTracksShowsInTheKeptTrackList) {
    HeaderRig rig;
    TestWindow parent(300, 400);
    parent.addAndMakeVisible(*rig.list);
    PaintList(parent, true);
    juce::Image before = PaintList(parent, true);
    ASSERT_EQ(PixelsApart(before, PaintList(parent, false)), 0);

    auto& tracks = rig.engine.controller;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a track selected",
         [&] {
             tracks.SetSelected(1, true);
             rig.list->Refresh(false);
         }},
        {"a track muted",
         [&] {
             tracks.SetMute(0, true);
             rig.list->Refresh(false);
         }},
        {"a track renamed",
         [&] {
             tracks.SetTrackName(1, "Renamed");
             rig.list->Refresh(false);
         }},
        {"a track added",
         [&] {
             tracks.AddTrack(ITrackControl::AudioTrack, -1, {});
             rig.list->Refresh(true);
         }},
        {"the list scrolled", [&] { rig.list->SetScrollY(20.0); }},
        {"the tracks made taller", [&] { rig.list->SetTrackHeight(90.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const juce::Image kept = PaintList(parent, true);
        EXPECT_EQ(PixelsApart(kept, PaintList(parent, false)), 0);
        EXPECT_GT(PixelsApart(kept, before), 0);
        before = kept;
    }
}

}  // namespace

}  // namespace cantelo
