#include "app/songview/SingerControlPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#include "app/document/MarkTexts.h"
#include "app/document/Score.h"
#include "app/editorbase/AbstractPanelController.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/marks/PresetPopupComponent.h"
#include "app/preferences/LanguageSettingComponent.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace {

const juce::Identifier kStatusType("ControlPanelStatus");
const juce::Identifier kQuantization("Quantization");
const juce::Identifier kRecordNote("RecordNote");
const juce::Identifier kRecordTempo("RecordTempo");
const juce::Identifier kEditTool("EditTool");
const juce::Identifier kEnglishLyricAutoSplit("EnglishLyricAutoSplit");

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
constexpr double kTunedA = 440.0;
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

bool HoldsInt(const juce::var& value) {
    return value.isInt() || value.isInt64();
}

}  // namespace

SingerControlPanel::SingerControlPanel(Singer& singer_, PluginStatus& pluginStatus_, ControlPanelStatus& status_,
                                       juce::ApplicationCommandManager& commandManager_,
                                       AbstractPanelController& owner_)
    : singer(singer_),
      pluginStatus(pluginStatus_),
      status(status_),
      commandManager(commandManager_),
      owner(owner_),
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
    beatText.addMouseListener(this, false);
    tuningText.addMouseListener(this, false);

    editToolBar.setName("edit tool bar");
    editToolBar.SetCurrentTool(status.editTool);
    addAndMakeVisible(editToolBar);

    languageButton.setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    languageButton.onClick = [this] { OpenLanguageSettings(); };
    addAndMakeVisible(languageButton);

    singer.GetUndoManager().addChangeListener(this);
    UpdateTempoAndBeat();
    UpdateTuningPitch();
    UpdateTempoEditable();
    lookAndFeelChanged();
}

SingerControlPanel::~SingerControlPanel() {
    if (auto* box = languageCallOut.getComponent()) box->dismiss();
    singer.GetUndoManager().removeChangeListener(this);
    beatText.removeMouseListener(this);
    tuningText.removeMouseListener(this);
}

bool SingerControlPanel::GetPlayTick(int& tick) const {
    const auto seconds = pluginStatus.GetPosition().getTimeInSeconds();
    if (!seconds.hasValue()) return false;
    tick = singer.GetScore().tempoTrack->SecondsToClock(*seconds);
    return true;
}

void SingerControlPanel::UpdateTempoAndBeat() {
    int tick = 0;
    if (!GetPlayTick(tick)) return;
    const Score& score = singer.GetScore();
    double tempo = kDefaultTempo;
    score.tempoTrack->GetTempoAt(tick, tempo);
    tempoText.setText(juce::String(tempo, 2), juce::dontSendNotification);
    int beats = 4;
    int beatType = 4;
    score.timeSignatureTrack->GetTimeSignatureAt(tick, beats, beatType);
    beatText.setText(juce::String(beats) + "/" + juce::String(beatType), juce::dontSendNotification);
}

void SingerControlPanel::UpdateTuningPitch() {
    const double hertz = std::round(std::exp(singer.GetTuningPitch()) * kTunedA * 10.0) / 10.0;
    tuningText.setText(juce::String(hertz, 1) + " Hz", juce::dontSendNotification);
}

void SingerControlPanel::UpdateTempoEditable() {
    tempoText.setEditable(false, pluginStatus.GetPlayState() == PluginStatus::kStopped, false);
}

void SingerControlPanel::SetCurrentTool(int tool) {
    editToolBar.SetCurrentTool(tool);
}

void SingerControlPanel::CommitTempoText() {
    int tick = 0;
    if (!GetPlayTick(tick)) return;
    int index = -1;
    juce::ValueTree mark = singer.GetScore().tempoTrack->GetEventAt(tick, index).createCopy();
    const bool changed =
        index >= 0 && SetTempoProperty(mark, tempoText.getText()) && singer.ChangeMarks({index}, {mark}, false);
    if (!changed) {
        UpdateTempoAndBeat();
        return;
    }
    if (onTempoChanged) onTempoChanged(mark);
}

void SingerControlPanel::mouseDoubleClick(const juce::MouseEvent& e) {
    if (e.eventComponent == &beatText)
        OpenTimeSignaturePopup();
    else if (e.eventComponent == &tuningText)
        commandManager.invoke(juce::ApplicationCommandTarget::InvocationInfo(SongEditorCommandIDs::ChangeTuningPitch),
                              true);
}

void SingerControlPanel::OpenTimeSignaturePopup() {
    int tick = 0;
    if (!GetPlayTick(tick) || pluginStatus.GetPlayState() != PluginStatus::kStopped) return;
    int index = -1;
    const juce::ValueTree mark = singer.GetScore().timeSignatureTrack->GetEventAt(tick, index);
    if (index < 0) return;
    juce::PopupMenu menu;
    menu.addCustomItem(-1, std::make_unique<TimeSignaturePopupComponent>(singer, mark, index, nullptr), nullptr,
                       juce::String());
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&beatText).withParentComponent(
        findParentComponentOfClass<juce::AudioProcessorEditor>()));
}

void SingerControlPanel::OpenLanguageSettings() {
    auto content = std::make_unique<LanguageSettingComponent>(singer, status);
    content->setSize(LanguageSettingComponent::kWidth, LanguageSettingComponent::kHeight);
    auto* parent = getParentComponent();
    const auto area =
        parent != nullptr ? parent->getLocalArea(this, languageButton.getBounds()) : languageButton.getScreenBounds();
    auto& box = juce::CallOutBox::launchAsynchronously(std::move(content), area, parent);
    box.setDismissalMouseClicksAreAlwaysConsumed(true);
    languageCallOut = &box;
}

void SingerControlPanel::changeListenerCallback(juce::ChangeBroadcaster* source) {
    if (source == &singer.GetScore())
        UpdateTempoAndBeat();
    else if (source == &singer.GetUndoManager())
        UpdateTuningPitch();
}

void SingerControlPanel::QuantizationChanged(ControlPanelStatus&) {
    repaint();
    owner.PanelStatusChanged();
}

juce::Label& SingerControlPanel::GetHeading(int section) {
    const std::array<juce::Label*, 4> headings{&tempoLabel, &beatLabel, &tuningLabel, &quantizationLabel};
    return *headings[static_cast<size_t>(juce::jlimit(0, 3, section))];
}

bool SingerControlPanel::IsTall() const {
    return getHeight() >= (2 * getWidth()) / 3 + kTallExtra;
}

bool SingerControlPanel::IsRoomy() const {
    return getHeight() >= (2 * getWidth()) / 3 + kRoomyExtra;
}

void SingerControlPanel::resized() {
    const int w = juce::jmax(getWidth() - 2 * kInset, 0);
    const bool tall = IsTall();
    const bool roomy = IsRoomy();
    juce::Rectangle<int> area(kInset, 0, w, juce::jmax(getHeight(), 0));
    const auto takeTop = [&area](int n) { return area.removeFromTop(juce::jmin(n, area.getHeight())); };
    const auto takeBottom = [&area](int n) { return area.removeFromBottom(juce::jmin(n, area.getHeight())); };

    if (tall) takeBottom(kMargin);
    const auto button = takeBottom(kLanguageButtonHeight);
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
    g.fillRect(kInset, 0, getWidth() - 2 * kInset, IsRoomy() ? kRoomyBoxHeight : kCompactBoxHeight);
}

void SingerControlPanel::lookAndFeelChanged() {
    languageButton.setTooltip(TRANS("Language Settings"));
    languageButton.setColour(juce::TextButton::buttonColourId, findColour(LookAndFeel_NW::Background));
    if (auto xml = juce::parseXML(juce::String(kLanguageIcon))) {
        if (auto icon = juce::Drawable::createFromSVG(*xml)) {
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

void SingerControlPanel::StoreStatus(juce::ValueTree& parent) const {
    StoreStatusOf(status, parent);
}

void SingerControlPanel::RestoreStatus(const juce::ValueTree& parent) {
    RestoreStatusOf(status, parent);
    if (HoldsInt(parent.getChildWithName(kStatusType)[kEditTool])) editToolBar.SetCurrentTool(status.editTool);
}

void SingerControlPanel::StoreStatusOf(const ControlPanelStatus& status, juce::ValueTree& parent) {
    // A stored tree may hold the type twice; after a store it holds the new child alone.
    for (auto old = parent.getChildWithName(kStatusType); old.isValid(); old = parent.getChildWithName(kStatusType))
        parent.removeChild(old, nullptr);
    juce::ValueTree tree(kStatusType);
    tree.setProperty(kQuantization, status.GetQuantize().id, nullptr);
    tree.setProperty(kRecordNote, status.recordNote, nullptr);
    tree.setProperty(kRecordTempo, status.recordTempo, nullptr);
    tree.setProperty(kEditTool, status.editTool, nullptr);
    tree.setProperty(kEnglishLyricAutoSplit, status.englishLyricAutoSplit, nullptr);
    parent.appendChild(tree, nullptr);
}

void SingerControlPanel::RestoreStatusOf(ControlPanelStatus& status, const juce::ValueTree& parent) {
    const juce::ValueTree tree = parent.getChildWithName(kStatusType);
    if (!tree.isValid()) return;
    if (HoldsInt(tree[kQuantization])) status.SetQuantize(static_cast<int>(tree[kQuantization]) - 1);
    if (tree[kRecordNote].isBool()) status.recordNote = tree[kRecordNote];
    if (tree[kRecordTempo].isBool()) status.recordTempo = tree[kRecordTempo];
    if (HoldsInt(tree[kEditTool])) status.editTool = tree[kEditTool];
    if (tree[kEnglishLyricAutoSplit].isBool()) status.englishLyricAutoSplit = tree[kEnglishLyricAutoSplit];
}
