/*
 * Draws the keyboard in layers and turns pointer positions into notes through a PitchAxis built
 * from the current view status. The keys themselves go through paint, which can replay an earlier
 * result when its state list is unchanged; the hovered key's name is drawn afterwards in
 * paintOverChildren, so pointer movement does not alter that state. Mouse events arrive from the
 * keys and also from the followed roll. Both move the hovered height, while tooltips and listener
 * calls answer just to events on the keys.
 */
#include "app/pianoroll/PianoKeys.h"

#include "app/common/Config.h"
#include "app/document/MusicalNames.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/look/TargetPixelTransform.h"
#include "app/editorstate/MainPanelStatus.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace cantelo {

namespace {

constexpr float kKeyCornerSize = 3.0f;
constexpr float kLabelFontHeight = 14.0f;
constexpr juce::uint32 kHoverKeyColour = 0xFFEFEFEF;

// Expects a pitch class from 0 (C) to 11, so callers fold negative notes into that range first.
bool IsBlackKey(int pitchClass) {
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// How far a white key reaches above its own row (in rows) and how many rows it spans,
// so that the seven white keys share the twelve rows of an octave without gaps.
struct WhiteKeyShape {
    float overhang;
    float span;
};

// Neighbours meet inside the black row between them. C reaches 0.75 up into the C sharp row, and
// D, starting 0.25 above its own row and spanning 1.5, ends 0.25 into that same row. The seven
// spans add up to 12 rows, so changing one means changing its neighbour.
WhiteKeyShape WhiteKeyShapeOf(int pitchClass) {
    switch (pitchClass) {
        case 0:  // C
        case 5:  // F
            return {0.75f, 1.75f};
        case 2:  // D
            return {0.25f, 1.5f};
        case 7:  // G
            return {0.5f, 1.75f};
        case 9:  // A
            return {0.25f, 1.75f};
        default:  // E and B
            return {0.0f, 1.75f};
    }
}

juce::Font LabelFont() {
    return juce::Font("Arial", kLabelFontHeight, juce::Font::plain);
}

}  // namespace

PianoKeys::PianoKeys(bool previewEnabled, const MainPanelStatus* viewStatus)
    : previewEnabled(previewEnabled),
      viewStatus(viewStatus),
      middleCOffset(Config::GetInstance().GetDisplayMiddleC()) {}

// Takes the keys off the roll's mouse listeners, which would otherwise keep a pointer to a
// destroyed object.
PianoKeys::~PianoKeys() {
    FollowPointerOver(nullptr);
}

void PianoKeys::FollowPointerOver(juce::Component* roll) {
    if (followedRoll != nullptr) followedRoll->removeMouseListener(this);
    followedRoll = roll;
    // The true also brings in events from the roll's nested children, so layers lying over it are
    // followed too.
    if (roll != nullptr) roll->addMouseListener(this, true);
}

// The height is stored rather than the note, so after a scroll or zoom under a resting pointer the
// key is worked out from the new rows.
std::optional<int> PianoKeys::GetHoveredKey() const {
    if (!pointerHeight) return std::nullopt;
    return KeyAt(*pointerHeight);
}

// The part of a row to the right of the black keys: at width 30 it starts at 19 and is 11 wide.
juce::Rectangle<float> PianoKeys::NameStrip(int note) const {
    const float width = static_cast<float>(getWidth());
    const PitchAxis axis = Axis();
    return {width * kBlackKeyRatio, static_cast<float>(axis.RowTop(note)), width * (1.0f - kBlackKeyRatio),
            static_cast<float>(axis.RowHeight())};
}

void PianoKeys::SetPointerHeight(std::optional<float> y) {
    // Must be read before the height is overwritten, or the strip being left would not be
    // repainted. Moves within one key repaint nothing.
    const std::optional<int> before = GetHoveredKey();
    pointerHeight = y;
    const std::optional<int> after = GetHoveredKey();
    if (before == after) return;
    if (before) repaint(NameStrip(*before).getSmallestIntegerContainer().expanded(1));
    if (after) repaint(NameStrip(*after).getSmallestIntegerContainer().expanded(1));
}

void PianoKeys::SetRecommendedRange(juce::Range<int> range) {
    recommendedRange = range;
    repaint();
}

// Note 60 gives 60 / 12 - 1 = 4 with offset 0 and 3 with offset 1; note 59 falls in the octave
// below.
juce::String PianoKeys::OctaveNumberText(int midiNote, int offset) {
    return juce::String(midiNote / 12 - 1 - offset);
}

// The note must not be negative, since the remainder is used as an index. Note 61 with offset 0
// takes name 1 and octave 4.
juce::String PianoKeys::NoteNameText(int midiNote, int offset) {
    return PitchClassNames[midiNote % 12] + OctaveNumberText(midiNote, offset);
}

// Dereferences the view status, so callers check it for null first or hold a note that came from
// KeyAt. It is built anew for each use to follow the current range and height.
PitchAxis PianoKeys::Axis() const {
    return PitchAxis(viewStatus->visibleTop, viewStatus->visibleBottom, getHeight());
}

std::optional<int> PianoKeys::KeyAt(float y) const {
    if (viewStatus == nullptr) return std::nullopt;
    const PitchAxis axis = Axis();
    const int note = axis.NoteAt(y);
    if (!axis.IsShownKey(note)) return std::nullopt;
    return note;
}

void PianoKeys::PaintOwnBackdrop(int colourId) {
    backdropColourId = colourId;
    repaint();
}

// On whole pixels the parent's fill can leave out exactly the keys' pixels; elsewhere it
// would leave their edge pixels part filled, and fills them all as before.
bool PianoKeys::FillsOwnBackdrop(juce::Graphics& g) const {
    return backdropColourId.has_value() && !isTransformed() && TargetPixelTransform(g).has_value();
}

void PianoKeys::paint(juce::Graphics& g) {
    const std::optional<juce::Colour> backdrop =
        FillsOwnBackdrop(g) ? std::optional<juce::Colour>(findColour(*backdropColourId)) : std::nullopt;
    // The keys change only with the rows they show; a roll scrolled or zoomed in time
    // paints them again and again over the same pixels.
    std::vector<juce::int64> state{getWidth(), getHeight(), middleCOffset,
                                   static_cast<juce::int64>(findColour(LookAndFeel_NW::FrameBackground).getARGB()),
                                   static_cast<juce::int64>(reinterpret_cast<std::uintptr_t>(&getLookAndFeel())),
                                   viewStatus != nullptr};
    if (viewStatus != nullptr)
        for (const double edge : {viewStatus->visibleTop, viewStatus->visibleBottom}) {
            // The exact bits of the edge are compared, so a scroll by a fraction of a row counts
            // as a change where a cast to an integer would drop it.
            juce::int64 bits = 0;
            std::memcpy(&bits, &edge, sizeof(bits));
            state.push_back(bits);
        }
    // Added just when the keys fill their own backdrop, so paints with and without one differ in
    // the length of their state.
    if (backdrop) state.push_back(static_cast<juce::int64>(backdrop->getARGB()));
    const auto paintKeys = [this, backdrop](juce::Graphics& keys) {
        if (backdrop) FillAllDirect(keys, *backdrop);
        PaintKeys(keys);
    };
    if (!replayShortcut) {
        paintKeys(g);
        return;
    }
    // Over an opaque backdrop, what lay beneath the keys is gone before they are drawn.
    keptKeys.Paint(g, getLocalBounds(), std::move(state), paintKeys, backdrop && backdrop->isOpaque());
}

void PianoKeys::PaintKeys(juce::Graphics& g) {
    g.setColour(findColour(LookAndFeel_NW::FrameBackground));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), kKeyCornerSize);
    if (viewStatus == nullptr) return;

    const float width = static_cast<float>(getWidth());
    const PitchAxis axis = Axis();
    const float rowHeight = static_cast<float>(axis.RowHeight());
    const float labelX = width * kBlackKeyRatio;
    const float labelWidth = width * (1.0f - kBlackKeyRatio);

    // Runs one row past both ends because white keys reach into neighbouring rows, and a key whose
    // own row is out of view can still show.
    for (int note = axis.BottomKey() - 1; note <= axis.TopKey() + 1; ++note) {
        // The remainder of a negative note is negative in C++; adding 12 turns note -1 into 11, a
        // B.
        const int pitchClass = ((note % 12) + 12) % 12;
        if (IsBlackKey(pitchClass)) continue;
        const float rowTop = static_cast<float>(axis.RowTop(note));
        const WhiteKeyShape shape = WhiteKeyShapeOf(pitchClass);
        g.setColour(juce::Colours::white);
        // Starting 2 pixels left of the edge clips off the left corners, so just the right ones
        // look rounded. The inset of one pixel above and below separates the keys: with rows of 20
        // and a C row at 100, the key runs from 86 to 119.
        g.fillRoundedRectangle(-2.0f, rowTop - shape.overhang * rowHeight + 1.0f, width + 2.0f,
                               shape.span * rowHeight - 2.0f, kKeyCornerSize);
        if (pitchClass == 0) {
            g.setColour(juce::Colours::black);
            g.setFont(LabelFont());
            g.drawText("C" + OctaveNumberText(note, middleCOffset),
                       juce::Rectangle<float>(labelX, rowTop, labelWidth, rowHeight), juce::Justification::centred,
                       true);
        }
    }

    g.setColour(juce::Colours::black);
    // The black keys come after all white ones, since the white shapes cover parts of their rows.
    for (int note = axis.BottomKey() - 1; note <= axis.TopKey(); ++note) {
        if (!IsBlackKey(((note % 12) + 12) % 12)) continue;
        g.fillRoundedRectangle(-3.0f, static_cast<float>(axis.RowTop(note)), width * kBlackKeyRatio + 3.0f, rowHeight,
                               kKeyCornerSize);
    }
}

void PianoKeys::paintOverChildren(juce::Graphics& g) {
    const std::optional<int> note = GetHoveredKey();
    if (!note) return;
    const juce::Rectangle<float> area = NameStrip(*note);
    g.setColour(juce::Colour(kHoverKeyColour));
    g.fillRoundedRectangle(area, kKeyCornerSize);
    g.setColour(juce::Colours::black);
    g.setFont(LabelFont());
    g.drawText(NoteNameText(*note, middleCOffset), area, juce::Justification::centred, true);
}

void PianoKeys::mouseMove(const juce::MouseEvent& event) {
    // The event may come from a layer of the roll, so its position is first converted to the keys'
    // own coordinates.
    SetPointerHeight(event.getEventRelativeTo(this).position.y);
    if (event.eventComponent != this) return;
    // Cleared first, so a warning from an earlier key does not stay when the pointer reaches one
    // inside the range.
    setTooltip({});
    if (!recommendedRange.isEmpty() && viewStatus != nullptr) {
        const int note = Axis().NoteAt(event.position.y);
        // Both ends belong to the range: with 48 to 72, note 72 shows no tooltip and 73 does.
        if (note < recommendedRange.getStart() || note > recommendedRange.getEnd())
            setTooltip(TRANS("This note is outside the recommended range for the selected voice library."));
    }
}

void PianoKeys::mouseDrag(const juce::MouseEvent& event) {
    SetPointerHeight(event.getEventRelativeTo(this).position.y);
}

void PianoKeys::mouseEnter(const juce::MouseEvent& event) {
    SetPointerHeight(event.getEventRelativeTo(this).position.y);
}

void PianoKeys::mouseExit(const juce::MouseEvent& event) {
    // Leaving one of the roll's layers for another keeps the pointer over the roll.
    const bool overKeys = getLocalBounds().toFloat().contains(event.getEventRelativeTo(this).position);
    const bool overRoll = followedRoll != nullptr &&
                          followedRoll->getLocalBounds().toFloat().contains(event.getEventRelativeTo(followedRoll).position);
    if (!overKeys && !overRoll) SetPointerHeight(std::nullopt);
}

void PianoKeys::mouseDown(const juce::MouseEvent& event) {
    // Presses on the followed roll arrive here as well and must not start a preview.
    if (event.eventComponent != this || !previewEnabled) return;
    if (const auto note = KeyAt(event.position.y)) listeners.call([&](Listener& l) { l.StartPreview(*note); });
}

void PianoKeys::mouseDoubleClick(const juce::MouseEvent& event) {
    if (event.eventComponent != this || !previewEnabled) return;
    if (const auto note = KeyAt(event.position.y)) listeners.call([&](Listener& l) { l.SelectNotesOfPitch(*note); });
}

void PianoKeys::mouseUp(const juce::MouseEvent& event) {
    if (event.eventComponent != this) return;
    // Sent even if the press hit no key or previews are off, so listeners must accept a stop
    // without a start. The position is not checked, so a release outside the keys still ends the
    // preview.
    listeners.call([](Listener& l) { l.StopPreview(); });
}

void PianoKeys::lookAndFeelChanged() {
    // The offset is cached, so a changed setting shows up after this call. It is part of the paint
    // state, which keeps old octave labels from being replayed.
    middleCOffset = Config::GetInstance().GetDisplayMiddleC();
}

}  // namespace cantelo
