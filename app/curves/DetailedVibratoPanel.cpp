/*
 * Stacks two curve rows, depth above rate, and keeps them acting as one view. Editing state, play
 * position and cancelling are passed on to both rows, while mouse events on a row come back
 * through a listener that copies the row's selected range to the view and to the other row. The
 * clipboard commands work on that shared range, turning ticks into frames of ten ticks, and hand
 * both curves to the song track in one ChangeVibrato call. Separator lines and title tags are
 * painted over the rows.
 */
#include "app/curves/DetailedVibratoPanel.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/curves/CurveValues.h"
#include "app/curves/DetailedVibratoChangeBuffer.h"
#include "app/curves/VibratoValues.h"
#include "app/document/Clipboard.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

using namespace curvevalue;

namespace {
constexpr const char* kTitles[2] = {"Amp.", "Frq."};

// A wave under a mark between two dots: a bar across it for the depth, a bar over it
// for the rate.
juce::Path RowIcon(int row) {
    juce::Path wave;
    wave.startNewSubPath(0.0f, 10.5f);
    // Two full periods over 20 units, swinging 4 units either side of y 10.5.
    for (int i = 1; i <= 20; ++i)
        wave.lineTo(static_cast<float>(i), 10.5f + 4.0f * std::sin(static_cast<float>(i) * juce::MathConstants<float>::twoPi / 10.0f));
    juce::Path icon;
    icon.addPath(juce::Path(wave));
    // Turns the line into a closed outline, so that the wave and the marks added below can be
    // painted by a single fillPath.
    juce::PathStrokeType(1.5f).createStrokedPath(icon, wave);
    if (row == 0) {
        icon.addRectangle(9.5f, 3.0f, 2.0f, 15.0f);
        icon.addEllipse(8.5f, 0.0f, 4.0f, 4.0f);
        icon.addEllipse(8.5f, 17.0f, 4.0f, 4.0f);
    } else {
        icon.addRectangle(5.0f, 2.0f, 11.0f, 2.0f);
        icon.addEllipse(1.0f, 1.0f, 4.0f, 4.0f);
        icon.addEllipse(16.0f, 1.0f, 4.0f, 4.0f);
    }
    return icon;
}
}  // namespace

// Follows the selections of the rows: a range selected on one is the view's range.
struct DetailedVibratoPanel::RangeFollower : juce::MouseListener {
    explicit RangeFollower(DetailedVibratoPanel& panel) : owner(panel) {}
    // A component handles a mouse event before its listeners do, so the row's range is already up
    // to date when it is read here.
    void mouseDown(const juce::MouseEvent& e) override { owner.ShareRangeOf(e.eventComponent); }
    void mouseDrag(const juce::MouseEvent& e) override { owner.ShareRangeOf(e.eventComponent); }
    void mouseUp(const juce::MouseEvent& e) override { owner.ShareRangeOf(e.eventComponent); }
    DetailedVibratoPanel& owner;
};

DetailedVibratoPanel::DetailedVibratoPanel(IFrameParameter& parameter, IGlobalParameter& globals,
                                           const Score& songScore, bool isEditable, double position,
                                           ControlPanelStatus& control, MainPanelStatus& main)
    : BasePanel(songScore, isEditable, position, control, main),
      frameParameter(parameter),
      follower(std::make_unique<RangeFollower>(*this)) {
    const FrameParameterDescriptor* descriptors[2] = {&FrameParameterDescriptor::VibratoAmplitude(),
                                                      &FrameParameterDescriptor::VibratoFrequency()};
    for (int r = 0; r < 2; ++r) {
        rows[r] = std::make_unique<Row>(parameter, globals, songScore, isEditable, position, control, main,
                                        *descriptors[r]);
        rows[r]->addChangeListener(this);
        // Events of nested children are left out, so the event component is the row itself, which
        // ShareRangeOf finds by address.
        rows[r]->addMouseListener(follower.get(), false);
        addAndMakeVisible(*rows[r]);
    }
    SetName("Vibrato");
}

DetailedVibratoPanel::~DetailedVibratoPanel() {
    // The follower is declared after the rows and so destroyed before them; detaching it first
    // keeps the rows from holding a pointer to a dead listener.
    for (auto& row : rows) {
        row->removeMouseListener(follower.get());
        row->removeChangeListener(this);
    }
}

AcousticFeaturePanel& DetailedVibratoPanel::GetRow(int index) {
    return *rows[index == 0 ? 0 : 1];
}

void DetailedVibratoPanel::ResetCaches() {
    for (auto& row : rows) row->ResetCache();
}

// The other row, 1 - r, saw no mouse event, so it is given the range and repainted from here. A
// component that is neither row changes nothing.
void DetailedVibratoPanel::ShareRangeOf(const juce::Component* row) {
    for (int r = 0; r < 2; ++r) {
        if (rows[r].get() != row) continue;
        const auto [start, end] = rows[r]->GetOwnRange();
        ownStart = start;
        ownEnd = end;
        rows[1 - r]->SetOwnRange(start, end);
        rows[1 - r]->repaint();
    }
}

void DetailedVibratoPanel::SetEditable(bool isEditable) {
    BasePanel::SetEditable(isEditable);
    for (auto& row : rows) row->SetEditable(isEditable);
}

void DetailedVibratoPanel::ClearSelection() {
    BasePanel::ClearSelection();
    for (auto& row : rows) row->ClearSelection();
}

void DetailedVibratoPanel::CancelEdit() {
    // With the range at -1, Delete and Copy return early until something is selected again.
    ownStart = ownEnd = -1;
    for (auto& row : rows) row->CancelEdit();
}

juce::String DetailedVibratoPanel::GetValueTextAtPosition() const {
    // Ticks are cut down to whole frames of ten: tick 487 lies in frame 48.
    const int frame = static_cast<int>(SecondsToTick(playPosition)) / 10;
    juce::StringArray texts;
    for (const auto& row : rows)
        texts.add(vibrato::GetVibratoValueText(frameParameter, row->GetCache(),
                                               static_cast<int>(row->GetDescriptor().kind), frame,
                                               row->GetDisplayMode(), row->IsTimerRunning()));
    return texts.joinIntoString(", ");
}

juce::String DetailedVibratoPanel::GetAccessibleValueText() const {
    juce::StringArray parts;
    parts.add(GetSelectedRangeText());
    parts.add(GetValueTextAtPosition());
    parts.removeEmptyStrings();
    return parts.joinIntoString(", ");
}

bool DetailedVibratoPanel::IsLoading() const {
    return std::any_of(std::begin(rows), std::end(rows), [](const std::unique_ptr<Row>& row) { return row->IsLoading(); });
}

void DetailedVibratoPanel::SetPosition(double seconds) {
    BasePanel::SetPosition(seconds);
    for (auto& row : rows) row->SetPosition(seconds);
}

// The base class supplies the tick; its value is replaced by that of the row under the point,
// measured from the row's own top. At a height of 200 a point at y 150 falls in the lower row,
// which starts at 101, so YToValue gets 49. The clamp keeps that y within the row's height when
// the pointer leaves it.
void DetailedVibratoPanel::PointToTickAndValue(juce::Point<float> point, bool snap, double& tick,
                                               double& value) const {
    const int half = getHeight() / 2;
    const int r = point.y >= half + 1 && point.y < getHeight() - 1 ? 1 : 0;
    const juce::Point<float> local = point - rows[r]->getPosition().toFloat();
    BasePanel::PointToTickAndValue(point, snap, tick, value);
    value = rows[r]->YToValue(juce::jlimit(0.0, static_cast<double>(rows[r]->getHeight()), static_cast<double>(local.y)));
}

// --- clipboard -----------------------------------------------------------------

void DetailedVibratoPanel::Delete() {
    if (ownStart < 0 || ownEnd <= ownStart) return;
    // Both ends round down to frames: ticks 95 to 230 clear frames 9 to 22, while ticks 12 to 18
    // contain no frame and change nothing.
    const int first = ownStart / 10, end = std::min(ownEnd / 10, frameParameter.GetFrameCount());
    if (end <= first) return;
    const std::vector<double> none(static_cast<size_t>(end - first), NoEditValue);
    frameParameter.ChangeVibrato(vibrato::kAmplitude, none, first, vibrato::kFrequency, none, first);
}

// The copy has to come first, since Delete replaces the values it reads.
void DetailedVibratoPanel::Cut(Clipboard& clipboard) {
    Copy(clipboard);
    Delete();
}

void DetailedVibratoPanel::Copy(Clipboard& clipboard) {
    if (ownStart < 0 || ownEnd <= ownStart) return;
    const int first = ownStart / 10, count = ownEnd / 10 - first;
    std::vector<double> amplitude, frequency;
    frameParameter.GetFrameParameters(vibrato::kAmplitude, amplitude, false, first, count, false);
    frameParameter.GetFrameParameters(vibrato::kFrequency, frequency, false, first, count, false);
    // If either curve comes back empty, the clipboard keeps what it held.
    if (amplitude.empty() || frequency.empty()) return;
    // Paste looks the curves up by these same keys, 4 for the depth and 5 for the rate.
    clipboard.Set(kClipboardKind, juce::ValueTree("ClipboardValue"), {{4, amplitude}, {5, frequency}});
}

void DetailedVibratoPanel::Paste(Clipboard& clipboard, double seconds) {
    if (!editable || !clipboard.IsClippedSource(kClipboardKind)) return;
    const int frameCount = frameParameter.GetFrameCount();
    // Pasting starts at the frame of the given time and pays no heed to the selected range.
    const int first = static_cast<int>(SecondsToTick(seconds)) / 10;
    if (first < 0 || first >= frameCount) return;
    int kind = -1;
    juce::ValueTree content;
    Clipboard::CurveMap curves;
    clipboard.Get(kind, content, curves);
    std::vector<double> amplitude = curves[4], frequency = curves[5];
    const auto left = static_cast<size_t>(frameCount - first);
    // Cuts off what would run past the song's end: 50 copied frames pasted at frame 80 of 100 keep
    // their first 20. Taking the minimum lets resize shrink a curve but not pad it.
    amplitude.resize(std::min(amplitude.size(), left));
    frequency.resize(std::min(frequency.size(), left));
    frameParameter.ChangeVibrato(vibrato::kAmplitude, amplitude, first, vibrato::kFrequency, frequency, first);
}

void DetailedVibratoPanel::SelectAll() {
    ownStart = 0;
    // Ten ticks to a frame, so Delete and Copy arrive at the full frame count when they divide.
    ownEnd = 10 * std::max(0, frameParameter.GetFrameCount());
    for (auto& row : rows) {
        row->SetOwnRange(ownStart, ownEnd);
        row->repaint();
    }
}

// --- layout and look -------------------------------------------------------------

void DetailedVibratoPanel::resized() {
    // At a height of 200 the rows cover y 1 to 98 and 101 to 198, which leaves free the pixels
    // where paintOverChildren draws its lines. The bound of 0 keeps a very low view from producing
    // negative heights.
    const int half = getHeight() / 2;
    rows[0]->setBounds(0, 1, getWidth(), std::max(half - 2, 0));
    rows[1]->setBounds(0, half + 1, getWidth(), std::max(half - 2, 0));
}

void DetailedVibratoPanel::enablementChanged() {
    if (isEnabled()) {
        // Takes up the range remembered in the shared status, so a selection made elsewhere
        // carries over when this view is enabled.
        ownStart = mainStatus.rememberedStart;
        ownEnd = mainStatus.rememberedEnd;
    }
}

void DetailedVibratoPanel::lookAndFeelChanged() {
    BasePanel::lookAndFeelChanged();
    repaint();
}

void DetailedVibratoPanel::paintOverChildren(juce::Graphics& g) {
    if (!isEnabled()) return;
    const int half = getHeight() / 2;
    const auto width = static_cast<float>(getWidth());
    g.setColour(findColour(LookAndFeel_NW::GridLine).withAlpha(static_cast<juce::uint8>(204)));
    // The lines are two pixels thick; the outer two lie half outside the view, so one pixel of
    // them shows.
    for (const int y : {-1, half - 1, getHeight() - 1}) g.fillRect(0.0f, static_cast<float>(y), width, 2.0f);
    const int colours[2] = {LookAndFeel_NW::Blue, LookAndFeel_NW::Cyan};
    for (int r = 0; r < 2; ++r) {
        // Two pixels below the top edge of the row that the tag names.
        const int top = r == 0 ? 3 : half + 3;
        g.setColour(findColour(colours[r]));
        g.fillRect(3, top, 70, 25);
        g.setColour(juce::Colours::black);
        const juce::Path icon = RowIcon(r);
        // Fits the icon into a square of 21 pixels with its proportions kept; the title takes the
        // rest of the tag from x 28.
        g.fillPath(icon, icon.getTransformToScaleToFit(juce::Rectangle<float>(5.0f, static_cast<float>(top + 2), 21.0f, 21.0f), true));
        g.setFont(juce::Font("Arial", 15.0f, juce::Font::bold));
        g.drawText(kTitles[r], juce::Rectangle<int>(28, top, 45, 25), juce::Justification::centred, false);
    }
}

}  // namespace cantelo
