/*
 * Fills a scrolling list with rows that edit a track's global parameters and style shares, and
 * keeps the rows in step with the track. A parameter row writes to the track when a gesture ends,
 * and the track's tree reports new values back to the row. Style rows work on a local copy of the
 * mix, which is rebalanced during a drag and sent whole at its end. Values coming from the track
 * are set silently, so they do not echo back. The outer panel owns the list through its viewport
 * and adds the header.
 */
#include "app/songview/GlobalParameterPanel.h"

#include "app/document/GlobalParameterTables.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/editorstate/MixRatios.h"
#include "app/songtrack/IGlobalParameter.h"

namespace cantelo {

namespace {
const juce::Identifier kLabel("Label");
const juce::Identifier kRatio("Ratio");
const juce::Identifier kColor("Color");
constexpr float kTitleHeight = 18.0f;
}  // namespace

GlobalParameterPanel::Content::Content(IGlobalParameter& track_) : track(track_) {
    for (const auto& descriptor : GlobalParameterDescriptors) {
        auto row = std::make_unique<GlobalParamComponent>(descriptor);
        // A track that is not editable is not asked for its value; the row starts at the default.
        row->SetValue(track.IsEditable() ? track.GetGlobalParameter(descriptor.kind) : descriptor.defaultValue);
        const int kind = descriptor.kind;
        row->onCommit = [this, kind](double value) {
            // An unchanged value is dropped, so a click that moves nothing makes no change in the
            // track.
            if (track.IsEditable() && value != track.GetGlobalParameter(kind)) track.ChangeGlobalParameter(kind, value);
        };
        addAndMakeVisible(*row);
        parameterRows.push_back(std::move(row));
    }
    track.AddGlobalParameterListener(this);
    LayOut();
}

GlobalParameterPanel::Content::~Content() {
    track.RemoveGlobalParameterListener(this);
}

void GlobalParameterPanel::Content::SetEditable(bool editable) {
    setEnabled(editable);
    for (auto& row : parameterRows) row->setEnabled(editable);
}

void GlobalParameterPanel::Content::SetGlobalInterpolationRatio(const juce::ValueTree& styles) {
    const int count = styles.getNumChildren();
    if (count != GetNumStyleRows()) {
        styleRows.clear();
        styleValues.clear();
        for (int i = 0; i < count; ++i) {
            const auto style = styles.getChild(i);
            styleValues.emplace_back(style[kRatio]);
            auto row = std::make_unique<StyleInterpolationComponent>(style[kLabel].toString());
            // The captured index stays right for the row's whole life, since a different count
            // rebuilds the rows.
            row->onChange = [this, i](double) { Rebalance(i); };
            row->onCommit = [this](double) { CommitMix(); };
            row->SetValue(style[kRatio]);
            addAndMakeVisible(*row);
            styleRows.push_back(std::move(row));
        }
        // A single style has nothing to be mixed with, so its row is hidden and LayOut gives it no
        // space.
        if (count == 1) styleRows.front()->setVisible(false);
    } else {
        for (int i = 0; i < count; ++i) {
            const auto style = styles.getChild(i);
            auto& row = *styleRows[static_cast<size_t>(i)];
            styleValues[static_cast<size_t>(i)] = style[kRatio];
            row.SetValue(style[kRatio]);
            row.SetName(style[kLabel].toString());
        }
    }
    for (int i = 0; i < count; ++i) {
        const auto style = styles.getChild(i);
        if (style.hasProperty(kColor))
            styleRows[static_cast<size_t>(i)]->GetSlider().setColour(
                juce::Slider::trackColourId, juce::Colour::fromString(style[kColor].toString()).withAlpha(1.0f));
    }
    LayOut();
}

// The mix is read from styleValues, which still holds the shares from before this change, while
// the moved row's slider supplies the new share. The results reach the rows through SetValue,
// which tells nobody; otherwise each corrected row would start a rebalance of its own.
void GlobalParameterPanel::Content::Rebalance(int index) {
    std::vector<double> mix;
    for (const auto& value : styleValues) mix.push_back(value.getValue());
    mix = SingerConstants::RebalanceRatios(mix, index, styleRows[static_cast<size_t>(index)]->GetSlider().getValue());
    for (size_t i = 0; i < mix.size() && i < styleRows.size(); ++i) {
        styleValues[i] = mix[i];
        styleRows[i]->SetValue(mix[i]);
    }
}

// Sends the mix that Rebalance left in styleValues. A typed number that changes the share reaches
// Rebalance first through onChange, so the commit after it already has the corrected shares.
void GlobalParameterPanel::Content::CommitMix() {
    if (!track.IsEditable()) return;
    std::vector<double> mix;
    for (const auto& value : styleValues) mix.push_back(value.getValue());
    track.ChangeGlobalInterpolationRatio(mix);
}

void GlobalParameterPanel::Content::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) {
    for (auto& row : parameterRows)
        if (row->GetDescriptor().property == property) row->SetValue(tree[property]);
}

// Six parameter rows and three styles would give 50 * 9 = 450 pixels, and with one style 300. At
// an unchanged size setSize does not call resized, so that case calls it directly.
void GlobalParameterPanel::Content::LayOut() {
    const int shownStyles = GetNumStyleRows() == 1 ? 0 : GetNumStyleRows();
    const int height = kRowHeight * (static_cast<int>(parameterRows.size()) + shownStyles);
    if (getHeight() != height)
        setSize(getWidth(), height);  // lays the rows out through resized
    else
        resized();
}

void GlobalParameterPanel::Content::resized() {
    int y = 0;
    const auto place = [&](juce::Component& row) {
        // Rows past the end of the content get a height of 0 instead of a negative one.
        const int h = juce::jlimit(0, kRowHeight, getHeight() - y);
        row.setBounds(5, y, juce::jmax(getWidth() - 15, 0), h);
        y += h;
    };
    for (auto& row : parameterRows) place(*row);
    if (GetNumStyleRows() > 1)
        for (auto& row : styleRows) place(*row);
}

GlobalParameterPanel::GlobalParameterPanel(IGlobalParameter& track) {
    viewport.setName("Content of global parameter panel");
    viewport.setScrollBarsShown(true, false, false, false);
    viewport.setScrollBarThickness(kScrollBarThickness);
    viewport.setViewedComponent(new Content(track), true);
    addAndMakeVisible(viewport);
    setFocusContainerType(FocusContainerType::keyboardFocusContainer);
    setTitle(TRANS("Global Parameters"));
}

GlobalParameterPanel::~GlobalParameterPanel() {
    // Deletes the content, which takes itself off the track's listeners.
    viewport.setViewedComponent(nullptr);
}

GlobalParameterPanel::Content* GlobalParameterPanel::GetContent() const {
    return dynamic_cast<Content*>(viewport.getViewedComponent());
}

void GlobalParameterPanel::SetEditable(bool editable) {
    if (auto* content = GetContent()) content->SetEditable(editable);
}

void GlobalParameterPanel::SetGlobalInterpolationRatio(const juce::ValueTree& styles) {
    if (auto* content = GetContent()) {
        content->SetGlobalInterpolationRatio(styles);
        // New style rows can change the content's height and with it the need for a scroll bar.
        resized();
    }
}

void GlobalParameterPanel::resized() {
    const int header = GetHeaderHeight();
    viewport.setBounds(0, header, getWidth(), juce::jmax(0, getHeight() - header));
    if (auto* content = viewport.getViewedComponent()) {
        // Content 450 high in a viewport of 300 scrolls, so in a panel 280 wide it becomes 268
        // wide. Its height is passed on unchanged, as that is LayOut's to set.
        const bool scrolls = content->getHeight() >= viewport.getHeight();
        content->setSize(juce::jmax(0, getWidth() - (scrolls ? kScrollBarThickness : 0)), content->getHeight());
    }
}

void GlobalParameterPanel::paint(juce::Graphics& g) {
    FillAllDirect(g, findColour(LookAndFeel_NW::Background));
    if (GetHeaderHeight() > 0) {
        g.setColour(findColour(juce::Label::textColourId));
        g.setFont(juce::Font(kTitleHeight));
        g.drawText(TRANS("Global Parameters"), 5, 5, getWidth() - 10, 30, juce::Justification::centredLeft, true);
        g.setColour(findColour(LookAndFeel_NW::Outline));
        // Row 39 is the last one of the 40-pixel header, just above the viewport.
        g.fillRect(5, 39, getWidth() - 10, 1);
    }
    g.setColour(findColour(LookAndFeel_NW::Outline));
    g.drawRect(getLocalBounds(), 1);
}

void GlobalParameterPanel::lookAndFeelChanged() {
    setTitle(TRANS("Global Parameters"));
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> GlobalParameterPanel::createAccessibilityHandler() {
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::group);
}

}  // namespace cantelo
