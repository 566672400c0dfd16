/*
 * Draws the selected voice's speaker with picture and name, or a prompt when there is none, and
 * opens the voice list in a call-out box on a click or an accessibility action. The speaker is
 * looked up from voice and speakers whenever it is needed, while picture is a cache that paint
 * fills and that a new voice or catalogue empties. The callout pointer tracks the open list so
 * that it can be closed or refreshed. A box created without a voice runs a timer that shows a
 * download hint once the box is on screen.
 */
#include "app/voiceviews/SpeakerSelectionBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/common/Config.h"
#include "app/voiceviews/SpeakerItemListComponent.h"
#include "app/voiceviews/SpeakerPicture.h"
#include "app/widgets/AccessibilityEvents.h"

namespace cantelo {

namespace {

constexpr int kHintFadeMs = 150;

// Once the voice list's call-out box is hidden or gone, the window it lay over paints
// the area it covered at once: a host that hands the plug-in's window few events would
// otherwise leave the list's picture standing until the next click. It looks after
// itself and goes with the box.
class RepaintWhenListGoes : public juce::ComponentListener {
public:
    RepaintWhenListGoes(juce::Component& window, juce::Component& box) : window(&window) {
        box.addComponentListener(this);
    }

    void componentVisibilityChanged(juce::Component& box) override {
        if (!box.isVisible()) RepaintSoon(box.getBounds());
    }
    // The queued repaint carries its own copy of the window pointer and the area, so this object
    // can delete itself right after posting it.
    void componentBeingDeleted(juce::Component& box) override {
        box.removeComponentListener(this);
        RepaintSoon(box.getBounds());
        delete this;
    }

private:
    // After the box has left the window, so that the paint shows what lies beneath.
    void RepaintSoon(juce::Rectangle<int> area) {
        // The window may be deleted before the message runs; the SafePointer is null by then.
        juce::MessageManager::callAsync([target = window, area] {
            if (target == nullptr) return;
            target->repaint(area);
            if (auto* peer = target->getPeer()) peer->performAnyPendingRepaintsNow();
        });
    }

    juce::Component::SafePointer<juce::Component> window;
};
constexpr int kChevronSide = 15;

}  // namespace

// The side margin follows the box's proportions so that the inner area keeps them. For 120 by 60
// the margin is 4 * 120 / 60 = 8, and the inner area is 104 by 52, still two to one. A height of 0
// gives no margin instead of a division by zero.
SpeakerSelectionBox::Layout SpeakerSelectionBox::ComputeLayout(int w, int h) {
    Layout layout;
    layout.margin = h > 0 ? (4 * w) / h : 0;
    const int innerW = juce::jmax(0, w - 2 * layout.margin);
    const int innerH = juce::jmax(0, h - 8);
    layout.inner = {layout.margin, 4, innerW, innerH};
    // The 8 is the space above and below the inner area, so the picture needs an inner height of
    // more than half of kItemHeight.
    layout.showsPicture = h > kItemHeight / 2 + 8;
    layout.nameInset = juce::jmin(innerW, h > kItemHeight ? 10 : 4);
    const int nameW = innerW - layout.nameInset;
    // The chevron's width comes off the right end of the name; a name area narrower than that ends
    // at 0, not below.
    layout.nameArea = {layout.margin + layout.nameInset, 4, nameW - juce::jmin(nameW, kChevronSide), innerH};
    return layout;
}

SpeakerSelectionBox::SpeakerSelectionBox(ISpeakerControl& speakerControl,
                                         const std::vector<SpeakerInformation_V2>& catalogue,
                                         std::optional<VoiceInformation_V2> shownVoice, juce::Font nameFont)
    : control(speakerControl),
      voice(std::move(shownVoice)),
      voicesFolder(Config::GetInstance().GetVoicesDirectory()),
      font(std::move(nameFont)) {
    SetSpeakers(catalogue);
    setTooltip(TRANS("Select Voice"));
    setTitle(TRANS("Select Voice"));
    // Polls rather than showing the hint here, as the box has no place on screen during
    // construction.
    if (!voice) startTimer(3);
}

SpeakerSelectionBox::~SpeakerSelectionBox() {
    stopTimer();
    // The call-out box looks after its own lifetime once launched and could otherwise stay open
    // after this component is gone.
    CloseVoiceList();
}

// The result points into speakers and is good only until SetSpeakers replaces them. It is also
// null when a voice is set that the catalogue does not contain.
const SpeakerInformation_V2* SpeakerSelectionBox::FindShownSpeaker() const {
    if (!voice) return nullptr;
    for (const SpeakerInformation_V2& speaker : speakers)
        for (const VoiceInformation_V2& v : speaker.voices)
            if (v == *voice) return &speaker;
    return nullptr;
}

juce::String SpeakerSelectionBox::GetSelectedVoiceText() const {
    const SpeakerInformation_V2* speaker = FindShownSpeaker();
    // A speaker is found only when voice has a value, so voice can be read here.
    return speaker == nullptr ? juce::String() : speaker->speakerName + " " + voice->version;
}

// Returns whether a voice was given, not whether the selection changed. An open list is closed in
// either case, and setting an equal voice keeps the picture and raises no event.
bool SpeakerSelectionBox::SetSelectedVoice(std::optional<VoiceInformation_V2> newVoice) {
    CloseVoiceList();
    if (!newVoice) {
        // Read before the reset, so that clearing an already empty box raises no event.
        const bool hadVoice = voice.has_value();
        voice.reset();
        picture.reset();
        if (hadVoice) AccessibilityEvents::Raise(*this, juce::AccessibilityEvent::valueChanged);
        repaint();
        return false;
    }
    if (!voice || *voice != *newVoice) {
        voice = std::move(newVoice);
        picture.reset();
        AccessibilityEvents::Raise(*this, juce::AccessibilityEvent::valueChanged);
        repaint();
    }
    return true;
}

void SpeakerSelectionBox::SetSpeakers(const std::vector<SpeakerInformation_V2>& catalogue) {
    // A new catalogue can change the shown text while voice stays the same, for example when it no
    // longer holds that voice, so the texts are compared.
    const juce::String before = GetSelectedVoiceText();
    speakers = catalogue;
    // Dropped even when the text stays the same, so that the next paint that shows a picture reads
    // it from disk again.
    picture.reset();
    if (GetSelectedVoiceText() != before) AccessibilityEvents::Raise(*this, juce::AccessibilityEvent::valueChanged);
    repaint();
}

bool SpeakerSelectionBox::IsUsable() const {
    return isEnabled();
}

// Prefers the plug-in's editor over the top-level component. Without any parent the result is this
// box itself, a case ShowLoadHint checks for.
juce::Component& SpeakerSelectionBox::ListWindow() {
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>()) return *editor;
    return *getTopLevelComponent();
}

void SpeakerSelectionBox::ShowVoiceList() {
    // Leaves callout with one list to track at a time.
    CloseVoiceList();
    auto list = std::make_unique<SpeakerItemListComponent>(control, speakers, voice, kPictureWidth, kItemHeight,
                                                           kSpeakerKind);
    juce::Component& window = ListWindow();
    int width = list->getWidth();
    // The vertical scroll bar appears in this case. Without the extra width it would take its 14
    // pixels from the columns.
    if (window.getHeight() < list->getHeight()) width += SpeakerItemListComponent::kScrollBarThickness;
    // The list takes the window's full height even when its rows need less.
    list->setSize(width, window.getHeight());
    juce::CallOutBox& box = juce::CallOutBox::launchAsynchronously(std::move(list), {}, &window);
    // Nothing here owns the listener; it deletes itself when the box is deleted.
    new RepaintWhenListGoes(window, box);
    callout = &box;
    box.setArrowSize(0.0f);
    // The click that dismisses the list goes no further, so clicking on this component while the
    // list is open closes it without opening it again.
    box.setDismissalMouseClicksAreAlwaysConsumed(true);
    box.updatePosition({}, window.getLocalBounds());
}

void SpeakerSelectionBox::CloseVoiceList() {
    if (juce::CallOutBox* box = callout.getComponent()) {
        // Leaving the modal state deletes the box only later, from the message loop. Taking it off
        // the window and hiding it makes it vanish now, and the hiding also triggers the repaint
        // in RepaintWhenListGoes.
        if (auto* parent = box->getParentComponent()) parent->removeChildComponent(box);
        box->exitModalState(0);
        box->setVisible(false);
    }
    callout = nullptr;
}

// Rebuilds an open list in place and does nothing when none is open. The list was handed over to
// the call-out box, so it is found again among the box's children.
void SpeakerSelectionBox::RefreshVoiceList() {
    juce::CallOutBox* box = callout.getComponent();
    if (box == nullptr) return;
    for (juce::Component* child : box->getChildren())
        if (auto* list = dynamic_cast<SpeakerItemListComponent*>(child)) {
            list->GetContent().RebuildList();
            list->resized();
        }
}

// Sits in the bottom right corner of the area, in a square of at most kChevronSide. For an area
// ending at 112, 56 the square starts at 97, 41, and the line runs from 100, 46.5 down to 104.5,
// 51.5 and up to 109, 46.5.
void SpeakerSelectionBox::DrawChevron(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour fill,
                                      juce::Colour outline) const {
    const float s = static_cast<float>(juce::jmin(area.getWidth(), kChevronSide));
    const float t = static_cast<float>(juce::jmin(area.getHeight(), kChevronSide));
    const float left = static_cast<float>(area.getRight()) - s;
    const float top = static_cast<float>(area.getBottom()) - t;
    const float cx = left + s / 2.0f, cy = top + t / 2.0f;
    juce::Path path;
    path.startNewSubPath(left + 3.0f, cy - 2.0f);
    path.lineTo(cx, cy + 3.0f);
    path.lineTo(left + s - 3.0f, cy - 2.0f);
    const float opacity = IsUsable() ? 0.9f : 0.2f;
    // withAlpha replaces the colour's alpha, so a transparent outline would turn into visible
    // black without this test.
    if (!outline.isTransparent()) {
        g.setColour(outline.withAlpha(opacity));
        g.strokePath(path, juce::PathStrokeType(3.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }
    g.setColour(fill.withAlpha(opacity));
    // Drawn over the wider stroke, this leaves 0.75 pixels of outline on each side.
    g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

void SpeakerSelectionBox::paint(juce::Graphics& g) {
    const int w = getWidth(), h = getHeight();
    g.setColour(findColour(juce::ComboBox::backgroundColourId));
    g.drawRect(0, 0, w, h, 2);

    // A voice that the catalogue does not contain is drawn like no voice at all, with the prompt
    // below.
    if (const SpeakerInformation_V2* speaker = FindShownSpeaker()) {
        const Layout layout = ComputeLayout(w, h);
        const juce::Rectangle<int> inner = layout.inner;
        g.setColour(juce::Colours::white);
        g.fillRect(juce::Rectangle<float>(static_cast<float>(inner.getX()) + 0.5f, 4.5f,
                                          static_cast<float>(juce::jmax(0, inner.getWidth() - 1)),
                                          static_cast<float>(juce::jmax(0, inner.getHeight() - 1))));
        if (layout.showsPicture) {
            // A failed load is not remembered, so a later paint can find a picture that has
            // reached the disk since. Until then the placeholder is drawn.
            if (picture == nullptr) picture = LoadSpeakerPicture(*speaker, voicesFolder);
            const juce::Drawable& shown = picture != nullptr ? *picture : placeholder->Get();
            shown.drawWithin(g, inner.toFloat(),
                             juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        }
        juce::GlyphArrangement glyphs;
        const juce::Rectangle<float> nameArea = layout.nameArea.toFloat();
        // The name stays on one line: it is squeezed to no less than 80 percent of its width and
        // shortened if it still does not fit.
        glyphs.addFittedText(font, speaker->speakerName, nameArea.getX(), nameArea.getY(), nameArea.getWidth(),
                             nameArea.getHeight(), juce::Justification::bottomLeft, 1, 0.8f);
        juce::Path outline;
        glyphs.createPath(outline);
        g.setColour(juce::Colours::white);
        // The white stroke goes under the black fill and reaches 1.5 pixels beyond the letters,
        // which keeps the name readable over a picture.
        g.strokePath(outline, juce::PathStrokeType(3.0f));
        g.setColour(juce::Colours::black);
        g.fillPath(outline);
        DrawChevron(g, inner, juce::Colours::black, juce::Colours::white);
        return;
    }
    const juce::Rectangle<int> area(4, 4, juce::jmax(0, w - 8), juce::jmax(0, h - 8));
    g.setColour(findColour(juce::ComboBox::backgroundColourId));
    g.fillRect(area);
    DrawChevron(g, area, findColour(juce::ComboBox::arrowColourId), juce::Colours::transparentBlack);
    g.setColour(findColour(juce::ComboBox::textColourId));
    g.setFont(font);
    g.drawFittedText(speakers.empty() ? TRANS("(Not available)") : TRANS("Select Voice"), area,
                     juce::Justification::centred, 3);
}

void SpeakerSelectionBox::mouseDown(const juce::MouseEvent& e) {
    if (e.mods.isRightButtonDown() || !IsUsable() || e.eventComponent != this) return;
    ShowVoiceList();
}

// Looks both texts up again, so that a changed translation reaches the tooltip and the title.
void SpeakerSelectionBox::lookAndFeelChanged() {
    setTooltip(TRANS("Select Voice"));
    setTitle(TRANS("Select Voice"));
}

void SpeakerSelectionBox::timerCallback() {
    // The timer keeps running until the box can be seen and then stops for good, so the hint comes
    // at most once. A voice set in the meantime suppresses it.
    if (!isShowing()) return;
    stopTimer();
    if (!voice) ShowLoadHint();
}

void SpeakerSelectionBox::ShowLoadHint() {
    juce::Component& window = ListWindow();
    hint = std::make_unique<VoiceLoadHint>(kHintFadeMs);
    // The hint starts out hidden in the window, and is not added when the window is this box
    // itself.
    if (&window != this) window.addChildComponent(*hint);
    juce::AttributedString text;
    text.setJustification(juce::Justification::centredLeft);
    text.append(TRANS("Press the Download button in the list of voice libraries to download the voice library.") +
                    "\n" +
                    TRANS("If the downloaded voice library fails to load, press the Delete button to delete the voice "
                          "library and then try downloading it again."),
                juce::Font(15.0f), findColour(juce::TextButton::textColourOffId));
    text.setWordWrap(juce::AttributedString::byWord);
    hint->ShowBeside(*this, text);
}

SpeakerSelectionBox::AccessibilityHandlerImpl::AccessibilityHandlerImpl(SpeakerSelectionBox& box)
    : juce::AccessibilityHandler(box, juce::AccessibilityRole::comboBox, MakeActions(box),
                                 {std::make_unique<ValueInterface>(&box)}) {}

juce::AccessibilityActions SpeakerSelectionBox::AccessibilityHandlerImpl::MakeActions(SpeakerSelectionBox& box) {
    // Makes the same usability check as mouseDown, since these actions do not pass through it. The
    // reference holds because a component owns its accessibility handler.
    const auto show = [&box] {
        if (box.IsUsable()) box.ShowVoiceList();
    };
    return juce::AccessibilityActions()
        .addAction(juce::AccessibilityActionType::press, show)
        .addAction(juce::AccessibilityActionType::showMenu, show);
}

std::unique_ptr<juce::AccessibilityHandler> SpeakerSelectionBox::createAccessibilityHandler() {
    return std::make_unique<AccessibilityHandlerImpl>(*this);
}

}  // namespace cantelo
