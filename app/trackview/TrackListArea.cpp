/*
 * Frames the left column of the track view, with a plus button in a strip at the top and the list
 * of track headers below it. Scroll offset, track height and refreshes are passed on to the
 * content, which owns the headers and places them. Each setter stores its value there and then
 * calls Refresh(false), without which the headers would not move. The menu for adding tracks is
 * static, so that the content can open it too.
 */
#include "app/trackview/TrackListArea.h"

#include "app/hostaudio/ITrackControl.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LayerImageCache.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/trackview/TrackViewIcons.h"

namespace cantelo {

namespace {

constexpr int kButtonMargin = 5;
constexpr int kButtonSize = 20;
constexpr int kHeaderTop = 30;
constexpr int kBottomMargin = 12;

// Numbering starts at 1 because a juce::PopupMenu reports 0 when it is dismissed without a choice.
enum AddTrackItem { kAddSongTrackItem = 1, kAddAudioTrackItem };

}  // namespace

TrackListArea::TrackListArea(ITrackControl& control, TrackVoiceSources voiceSources)
    : trackControl(control),
      content(std::make_unique<TrackListContent>(control, voiceSources)),
      plusButton(std::make_unique<juce::DrawableButton>("plus button", juce::DrawableButton::ImageOnButtonBackground)) {
    const std::unique_ptr<juce::Drawable> plus = TrackViewIcons::MakePlusSign();
    // The button makes its own copy of the drawable, so the local one may go at the end of the
    // constructor.
    plusButton->setImages(plus.get());
    plusButton->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                  juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    plusButton->addListener(this);
    addAndMakeVisible(*plusButton);
    addAndMakeVisible(*content);
    // Called directly to set the tooltip and title for the first time; the button must exist by
    // now.
    lookAndFeelChanged();
    // The track list keeps its pixels while the events beside it scroll or zoom.
    setOpaque(true);
    LayerImageCache::Attach(*this);
}

TrackListArea::~TrackListArea() {
    plusButton->removeListener(this);
    // Destroys the headers before the button; by the order of declaration alone they would go
    // after it.
    content.reset();
}

// Refresh(false) keeps the header objects, so a header that is being dragged survives scrolling.
void TrackListArea::SetScrollY(double pixels) {
    content->SetScrollOffset(pixels);
    content->Refresh(false);
}

void TrackListArea::SetTrackHeight(double pixels) {
    content->SetTrackHeight(pixels);
    content->Refresh(false);
}

void TrackListArea::Refresh(bool rebuild) {
    content->Refresh(rebuild);
}

void TrackListArea::paint(juce::Graphics& g) {
    // The component is opaque, so nothing behind it is drawn and the whole area must be filled
    // here.
    FillAllDirect(g, findColour(LookAndFeel_NW::Background));
    g.setColour(findColour(LookAndFeel_NW::Outline));
    DrawRectDirect(g, getLocalBounds(), 1);
}

void TrackListArea::resized() {
    const int w = getWidth(), h = getHeight();
    // The button is aligned to the right: a width of 200 gives c = 190 and x = 190 - 20 + 5 = 175,
    // so it ends 5 pixels before the edge.
    const int c = juce::jmax(w - 2 * kButtonMargin, 0);
    const int buttonWidth = juce::jmin(c, kButtonSize);
    const int top = juce::jmin(h, kHeaderTop);
    // Below the full strip of 30 the button shrinks to keep its margins: a height of 24 leaves it
    // 14 pixels, and 10 or less leaves none. At a height of 300 the content gets 300 - 30 - 12 =
    // 258.
    const int buttonHeight = top <= 2 * kButtonMargin ? 0 : h < kHeaderTop ? h - 2 * kButtonMargin : kButtonSize;
    plusButton->setBounds(c - buttonWidth + kButtonMargin, kButtonMargin, buttonWidth, buttonHeight);
    content->setBounds(0, top, w, juce::jmax(h - top - kBottomMargin, 0));
}

void TrackListArea::lookAndFeelChanged() {
    plusButton->setTooltip(TRANS("Add Track"));
    plusButton->setTitle(TRANS("Add Track"));
}

void TrackListArea::buttonClicked(juce::Button* button) {
    if (button == plusButton.get()) ShowAddTrackMenu(trackControl, *this);
}

void TrackListArea::ShowAddTrackMenu(ITrackControl& control, juce::Component& host) {
    juce::PopupMenu menu;
    menu.addItem(kAddSongTrackItem, TRANS("Add Song Track"));
    menu.addItem(kAddAudioTrackItem, TRANS("Add Audio Track"));
    const juce::Point<int> at = juce::Desktop::getMousePosition();
    // The menu answers later, when the host may be gone; the SafePointer then reads null and the
    // choice is dropped. The control is held by a plain pointer, so it must live at least as long
    // as the host.
    const juce::Component::SafePointer<juce::Component> alive(&host);
    ITrackControl* target = &control;
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea({at.x, at.y, 1, 1})
                           .withParentComponent(host.getTopLevelComponent()),
                       [alive, target](int item) {
                           if (alive == nullptr) return;
                           if (item == kAddSongTrackItem) target->AddTrack(ITrackControl::SongTrack, -1, {});
                           if (item == kAddAudioTrackItem) target->AddTrack(ITrackControl::AudioTrack, -1, {});
                       });
}

}  // namespace cantelo
