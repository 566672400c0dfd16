/*
 * Builds, lays out and paints the column of song controls: four sections for tempo, beat, tuning
 * and quantize, the edit tools beneath them and the language button at the bottom. The constructor
 * wires the labels to handlers inherited from SongControlColumn, which commit a typed tempo and
 * open the popups, while the update methods write current values back into the labels without
 * notification. The panel's height measured against its width picks one of three layouts, and
 * paint uses the same roominess test as resized, so both agree on the heights.
 */
#include "app/songview/SingerControlPanel.h"

#include "app/document/Score.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"

namespace cantelo {

namespace {

constexpr float kHeadingHeight = 11.0f;
constexpr float kDisplayHeight = 18.0f;
constexpr int kInset = 4;
constexpr int kMargin = 5;
constexpr int kTallExtra = 182;
constexpr int kRoomyExtra = 221;
constexpr int kLanguageButtonHeight = 46;
constexpr int kRoomySection = 46;
constexpr int kCompactSection = 33;
constexpr int kCompactQuantizeSection = 35;
constexpr int kControlHeight = 30;
constexpr int kHeadingGap = 2;
constexpr int kBoxGap = 3;
constexpr double kDefaultTempo = 120.0;

// Two speech bubbles, one with a Latin letter and one with a kana-like stroke.
constexpr const char* kLanguageIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="none" stroke="#ffffff" )"
    R"(stroke-width="1.6" stroke-linejoin="round"><path d="M2 3 H13 V11 H7 L4 14 V11 H2 Z"/>)"
    R"(<path d="M11 10 H22 V18 H20 V21 L17 18 H11 Z"/><path d="M5 9 L7.5 4.5 L10 9 M6 7.5 H9"/>)"
    R"(<path d="M14 12.5 H19 M16.5 12 V16.5 M14.5 16 Q17 13 19.5 15.5"/></g></svg>)";

juce::Font ArialOf(float height) {
    return juce::Font("Arial", height, juce::Font::plain);
}

}  // namespace

SingerControlPanel::SingerControlPanel(Singer& singer_, PluginStatus& pluginStatus_, ControlPanelStatus& status_,
                                       juce::ApplicationCommandManager& commandManager_,
                                       AbstractPanelController& owner_)
    : SongControlColumn(singer_, pluginStatus_, status_, commandManager_, owner_),
      quantizeBox(status_),
      editToolBar(commandManager_),
      languageButton("language button", juce::DrawableButton::ImageOnButtonBackground) {
    addAndMakeVisible(quantizeBox);
    const std::array<std::pair<juce::Label*, const char*>, 4> headings{
        {{&tempoLabel, "TEMPO"}, {&beatLabel, "BEAT"}, {&tuningLabel, "TUNING"}, {&quantizationLabel, "QUANTIZE"}}};
    for (const auto& [label, text] : headings) {
        label->setName(juce::String(text).toLowerCase() + " label");
        label->setText(text, juce::dontSendNotification);
        label->setFont(ArialOf(kHeadingHeight));
        label->setJustificationType(juce::Justification::centredTop);
        label->setEditable(false);
        label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        addAndMakeVisible(*label);
    }
    // The loop has just named this label "quantize label" after its text, so the name is replaced
    // here. It is also hidden from screen readers, unlike the other three headings.
    quantizationLabel.setName("quantization label");
    quantizationLabel.setAccessible(false);
    tempoText.setName("tempo text");
    beatText.setName("beat text");
    for (auto* display : {&tempoText, &beatText, &tuningText}) {
        display->setFont(ArialOf(kDisplayHeight));
        display->setJustificationType(juce::Justification::centred);
        display->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        display->setEditable(false);
        addAndMakeVisible(*display);
    }
    tempoText.onTextChange = [this] { CommitTempoText(); };
    // Mouse events go to the label under the pointer, not to the column, so the column listens to
    // these two and gets mouseDoubleClick with the label as eventComponent. The tempo label is
    // left out because its own double click opens the text editor.
    beatText.addMouseListener(this, false);
    tuningText.addMouseListener(this, false);

    editToolBar.setName("edit tool bar");
    editToolBar.SetCurrentTool(controlStatus.editTool);
    addAndMakeVisible(editToolBar);

    languageButton.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    languageButton.onClick = [this] { OpenLanguagePopup(true); };
    addAndMakeVisible(languageButton);

    // Undo manager changes lead to UpdateTuningPitch through changeListenerCallback. The
    // destructor has to take this registration back.
    singer.GetUndoManager().addChangeListener(this);
    UpdateTempoAndBeat();
    UpdateTuningPitch();
    UpdateTempoEditable();
    // The icon, its colours and the translated texts are set only in this method, and JUCE calls
    // it only on a later change, so the first call is made by hand.
    lookAndFeelChanged();
}

// The call-out box is launched on its own and may still be open, with content that was given the
// singer and the status, so it is told to close. The pointer is null if the box has already gone.
SingerControlPanel::~SingerControlPanel() {
    if (auto* box = languagePopup.getComponent()) box->dismiss();
    singer.GetUndoManager().removeChangeListener(this);
    beatText.removeMouseListener(this);
    tuningText.removeMouseListener(this);
}

// Shows the values at the play position. Without a time for that position the labels keep their
// last texts. The starting values, 120 and 4/4, are what is shown if the tracks leave the
// variables untouched.
void SingerControlPanel::UpdateTempoAndBeat() {
    int tick = 0;
    if (!GetPlayTick(tick)) return;
    const Score& score = singer.GetScore();
    double tempo = kDefaultTempo;
    score.tempoTrack->GetTempoAt(tick, tempo);
    // Without dontSendNotification this would fire onTextChange and so CommitTempoText, turning
    // each refresh into an edit of the score.
    tempoText.setText(juce::String(tempo, 2), juce::dontSendNotification);
    int beats = 4;
    int beatType = 4;
    score.timeSignatureTrack->GetTimeSignatureAt(tick, beats, beatType);
    beatText.setText(juce::String(beats) + "/" + juce::String(beatType), juce::dontSendNotification);
}

void SingerControlPanel::UpdateTempoEditable() {
    // The three flags are edit on single click, edit on double click, and discard on loss of
    // focus. With the last one false, clicking elsewhere commits the typed tempo instead of
    // dropping it.
    tempoText.setEditable(false, pluginStatus.GetPlayState() == PluginStatus::kStopped, false);
}

// Sections count from 0 for tempo to 3 for quantize. Numbers outside are clamped, so -1 gives the
// tempo heading and 7 the quantize heading.
juce::Label& SingerControlPanel::GetHeading(int section) {
    const std::array<juce::Label*, 4> headings{&tempoLabel, &beatLabel, &tuningLabel, &quantizationLabel};
    return *headings[static_cast<size_t>(juce::jlimit(0, 3, section))];
}

// The limit grows with the width: a panel 90 wide has 2 * 90 / 3 = 60, so it is tall from a height
// of 242.
bool SingerControlPanel::IsTall() const {
    return getHeight() >= (2 * getWidth()) / 3 + kTallExtra;
}

// The larger extra means that a roomy panel is also tall. At a width of 90 it starts at 281.
bool SingerControlPanel::IsRoomy() const {
    return getHeight() >= (2 * getWidth()) / 3 + kRoomyExtra;
}

// Cuts strips off the top and bottom of one shrinking area, and the edit tools get what is left.
// For a roomy panel of 90 by 300, four margins take 20, the button 46 and the sections 184, which
// leaves 50 for the tools.
void SingerControlPanel::resized() {
    const int w = juce::jmax(getWidth() - 2 * kInset, 0);
    const bool tall = IsTall();
    const bool roomy = IsRoomy();
    juce::Rectangle<int> area(kInset, 0, w, juce::jmax(getHeight(), 0));
    // Each cut is limited to the height still left, so in a panel that is too short the later
    // pieces shrink to nothing instead of overlapping the earlier ones.
    const auto takeTop = [&area](int n) { return area.removeFromTop(juce::jmin(n, area.getHeight())); };
    const auto takeBottom = [&area](int n) { return area.removeFromBottom(juce::jmin(n, area.getHeight())); };

    if (tall) takeBottom(kMargin);
    const auto button = takeBottom(kLanguageButtonHeight);
    // The button takes the middle half. With w = 82 a quarter is 20, so the button is 42 wide and
    // the rounding remainder stays in it.
    languageButton.setBounds(kInset + w / 4, button.getY(), w - 2 * (w / 4), button.getHeight());
    if (tall) {
        takeBottom(kMargin);
        takeTop(kMargin);
    }

    const std::array<std::pair<juce::Label*, juce::Component*>, 4> sections{{{&tempoLabel, &tempoText},
                                                                             {&beatLabel, &beatText},
                                                                             {&tuningLabel, &tuningText},
                                                                             {&quantizationLabel, &quantizeBox}}};
    for (size_t i = 0; i < sections.size(); ++i) {
        const bool quantize = i == sections.size() - 1;
        auto [heading, control] = sections[i];
        heading->setVisible(roomy);
        // A roomy quantize section is used up exactly: gap 2, heading 11, box gap 3 and control 30
        // make 46. In the compact form 3 + 30 fit into its 35, where the plain sections have 33.
        auto section = takeTop(roomy ? kRoomySection : quantize ? kCompactQuantizeSection : kCompactSection);
        const auto takeIn = [&section](int n) { return section.removeFromTop(juce::jmin(n, section.getHeight())); };
        if (roomy) {
            takeIn(kHeadingGap);
            heading->setBounds(takeIn(static_cast<int>(kHeadingHeight)));
        }
        if (quantize) takeIn(kBoxGap);
        control->setBounds(takeIn(kControlHeight));
    }
    if (tall) takeTop(kMargin);
    editToolBar.setBounds(area);
}

void SingerControlPanel::paint(juce::Graphics& g) {
    g.setColour(findColour(LookAndFeel_NW::FrameBackground));
    // The two box heights equal three sections, 3 * 46 = 138 and 3 * 33 = 99, so they have to
    // follow any change to the section constants.
    g.fillRect(kInset, 0, getWidth() - 2 * kInset, IsRoomy() ? kRoomyBoxHeight : kCompactBoxHeight);
}

void SingerControlPanel::lookAndFeelChanged() {
    languageButton.setTooltip(TRANS("Language Settings"));
    languageButton.setColour(juce::TextButton::buttonColourId, findColour(LookAndFeel_NW::Background));
    if (auto xml = juce::parseXML(juce::String(kLanguageIcon))) {
        if (auto icon = juce::Drawable::createFromSVG(*xml)) {
            // The drawing is parsed anew at each call because this step replaces its white
            // strokes, and a recoloured icon would have no white left to find next time. The
            // button keeps its own copy, so the local drawable may go.
            icon->replaceColour(juce::Colours::white, findColour(LookAndFeel_NW::Text));
            languageButton.setImages(icon.get());
        }
    }
    languageButton.setTitle(TRANS("Language Settings"));
    tuningText.setTooltip(TRANS("Change Tuning Pitch"));
    tempoText.setDescription(TRANS("Tempo"));
    beatText.setDescription(TRANS("Beat"));
    tuningText.setDescription(TRANS("Tuning Pitch"));
}

}  // namespace cantelo
