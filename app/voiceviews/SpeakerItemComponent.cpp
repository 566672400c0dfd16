/*
 * Draws and runs one row of the voice list, passing each action on a voice to the speaker control.
 * The constructor and UpdateState turn the catalogue entry and the install and download states
 * into a few flags, which decide what paint highlights, which button shows and what a click does.
 * While a download runs, a timer repaints the row and paint asks the control for the percentage.
 * Code that changes the download flag has to call UpdateState afterwards, or the buttons keep
 * their old visibility.
 */
#include "app/voiceviews/SpeakerItemComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

#include "app/common/Config.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "app/voiceviews/ISpeakerControl.h"
#include "app/voiceviews/VoiceItemComponent.h"
#include "app/voiceviews/VoiceLinks.h"

namespace cantelo {

namespace {

// Shared by resized, which places the buttons, and paint, which keeps the version text clear of
// them.
constexpr int kRowButtonSide = 25;

int RoundedUpWidth(const juce::Font& font, const juce::String& text) {
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

}  // namespace

SpeakerItemComponent::SpeakerItemComponent(ISpeakerControl& speakerControl, const SpeakerInformation_V2& rowSpeaker,
                                           int pictureCellWidth, int rowHeight,
                                           std::optional<VoiceInformation_V2> trackVoice, int kind,
                                           std::function<std::unique_ptr<juce::Drawable>()> pictureLoader,
                                           const juce::String& language)
    : control(speakerControl),
      displayLanguage(language),
      speaker(rowSpeaker),
      pictureWidth(pictureCellWidth),
      itemHeight(rowHeight),
      voice(std::move(trackVoice)),
      speakerKind(kind),
      voicesFolder(Config::GetInstance().GetVoicesDirectory()) {
    addAndMakeVisible(versionButton);
    // The row listens to its buttons too, so hovering over or pressing one also repaints the row.
    // mouseDown tells these events apart by their component.
    versionButton.addMouseListener(this, true);
    versionButton.onClick = [this] { ShowVersionList(); };
    // The row is current when the track's voice is among this speaker's voices. The flag is set
    // nowhere else and the voice is const, so a row keeps this answer for its lifetime.
    if (voice)
        for (const VoiceInformation_V2& v : speaker.voices)
            if (v == *voice) isCurrentSpeaker = true;

    downloadButton.setTooltip(TRANS("Download Voice Library"));
    downloadButton.setTitle(TRANS("Download Voice Library"));
    downloadButton.onClick = [this] { DownloadLastVoice(); };
    setTitle(speaker.speakerName);
    versionButton.setTitle(TRANS("Select Voice Version"));
    webButton.setTitle(TRANS("Go to download page"));
    for (juce::DrawableButton* button : {&downloadButton, &webButton}) {
        button->setWantsKeyboardFocus(false);
        // Added hidden; UpdateState at the end of the constructor decides whether either button
        // appears.
        addChildComponent(*button);
        button->addMouseListener(this, true);
    }
    webButton.onClick = [] { VoiceLinks::OpenDownloadPage(); };
    UpdateIcons();
    // A transfer may already be running when the row is built, so its progress display is picked
    // up here. This has to come before UpdateState, which reads the flag.
    if (HasVoice()) {
        downloading = control.GetVoiceDownloadState(LastVoice());
        if (downloading) startTimer(100);
    }
    loadPicture = std::move(pictureLoader);
    UpdateState();
}

SpeakerItemComponent::~SpeakerItemComponent() { stopTimer(); }

// setImages copies the drawables, so the local ones may go at the end. The download icon is tinted
// with a theme colour, which is why a look change has to run this again.
void SpeakerItemComponent::UpdateIcons() {
    const auto download = VoiceViewIcons::CreateDownloadIcon(findColour(juce::PopupMenu::textColourId));
    const auto logo = VoiceViewIcons::CreateLogo();
    downloadButton.setImages(download.get());
    webButton.setImages(logo.get());
}

bool SpeakerItemComponent::IsInstalled(const VoiceInformation_V2& v) const { return IsVoiceInstalled(v, speakerKind); }

// The web and download buttons share one square and are never visible together: a newest voice
// that this version cannot use shows the web button, otherwise the download button shows if that
// voice is neither installed nor downloading.
void SpeakerItemComponent::UpdateState() {
    const bool tooOld = HasVoice() && !VoiceLinks::IsUsableByThisVersion(LastVoice());
    const bool lastInstalled = HasVoice() && IsInstalled(LastVoice());
    versionButton.setVisible(true);
    webButton.setVisible(tooOld);
    downloadButton.setVisible(HasVoice() && !tooOld && !lastInstalled && !downloading);
    webButton.setTooltip(tooOld ? VoiceLinks::UpdateText(LastVoice()) : juce::String());
    // One installed voice of any version is enough to make the row clickable and let it highlight
    // under the mouse.
    hasInstalledVoice = lastInstalled || std::any_of(speaker.voices.begin(), speaker.voices.end(),
                                                     [this](const VoiceInformation_V2& v) { return IsInstalled(v); });
}

void SpeakerItemComponent::DownloadLastVoice() {
    if (!HasVoice()) return;
    control.DownloadVoice(speaker, LastVoice());
    // Set before UpdateState so that the download button hides at once and leaves its square to
    // the progress drawing, repainted every 100 ms.
    downloading = true;
    UpdateState();
    startTimer(100);
}

void SpeakerItemComponent::SelectLastInstalledVoice() {
    // Searches from the newest end: with voices 1, 2 and 3 of which 1 and 2 are installed, 2 is
    // selected. With none installed nothing happens.
    for (auto v = speaker.voices.rbegin(); v != speaker.voices.rend(); ++v)
        if (IsInstalled(*v)) {
            control.SelectVoice(speaker, *v);
            return;
        }
}

// Builds the menu newest first, from states read at the moment it opens. The menu runs
// asynchronously, so its callbacks must not assume that this row still exists.
void SpeakerItemComponent::ShowVersionList() {
    const juce::StringArray loaded = control.GetLoadedVoiceFiles();
    juce::PopupMenu menu;
    for (auto v = speaker.voices.rbegin(); v != speaker.voices.rend(); ++v) {
        const VoiceInformation_V2& entry = *v;
        juce::PopupMenu::Item item(entry.version);
        // An item needs a nonzero ID to be selectable, as zero means nothing was chosen. The
        // entries can share one ID because each carries its own action.
        item.itemID = -1;
        item.isTicked = voice && *voice == entry;
        item.isEnabled = IsInstalled(entry) && VoiceLinks::IsUsableByThisVersion(entry);
        const juce::File file = VoiceLinks::InstalledVoiceFile(entry, voicesFolder);
        // An empty file means there is no path to look for. The path comparison ignores case.
        const bool inUse = file != juce::File() && loaded.contains(file.getFullPathName(), true);
        auto component = std::make_unique<VoiceItemComponent>(control, control.GetVoiceDownloadState(entry), inUse,
                                                              speaker, entry, speakerKind);
        juce::Component::SafePointer<SpeakerItemComponent> row(this);
        // Starting a download from the menu may concern an older version, so the row asks again
        // about its newest voice instead of assuming that one is downloading.
        component->onDownloadStarted = [row] {
            if (row == nullptr || !row->HasVoice()) return;
            row->downloading = row->control.GetVoiceDownloadState(row->LastVoice());
            row->UpdateState();
            if (row->downloading) row->startTimer(100);
        };
        // The item's reference-counted pointer takes over ownership from here.
        item.customComponent = component.release();
        // The entry is captured by value, since the reference points into the row's own speaker
        // record, which goes with the row.
        item.action = [row, entry] {
            if (row == nullptr) return;
            // The row is tested again after the call because selecting a voice may have destroyed
            // it.
            if (!row->control.SelectVoice(row->speaker, entry) && row != nullptr) row->repaint();
        };
        menu.addItem(std::move(item));
    }
    // Inside a plug-in the menu becomes a child of the editor; without an editor above the row,
    // the top-level component takes its place.
    juce::Component* parent = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (parent == nullptr) parent = getTopLevelComponent();
    menu.showMenuAsync(juce::PopupMenu::Options().withParentComponent(parent).withTargetComponent(&versionButton));
}

// Shortens each language to two characters: English with Spanish and Japanese gives "En,Sp,Ja".
// The further languages come from the track's voice on the current row, otherwise from the newest
// voice.
juce::String SpeakerItemComponent::GetLanguagesText() const {
    juce::String text = speaker.languageName.substring(0, 2);
    const std::vector<juce::String>* subLanguages = nullptr;
    if (isCurrentSpeaker && voice)
        subLanguages = &voice->subLanguages;
    else if (HasVoice())
        subLanguages = &LastVoice().subLanguages;
    if (subLanguages != nullptr)
        for (const juce::String& language : *subLanguages) text << "," << language.substring(0, 2);
    return text;
}

void SpeakerItemComponent::GetIdealSize(int& width, int& height) {
    const juce::Font font = getLookAndFeel().getPopupMenuFont();
    const float f = font.getHeight();
    const float ascent = font.getAscent(), descent = font.getDescent();
    // Horizontal allowance added to each text width. With a font height of 20, ascent 16 and
    // descent 4 it is 0.6 * 20 * 0.8 + 10 = 19.6, cut to 19.
    const int e = static_cast<int>(std::floor(0.6f * f * ascent / (ascent + descent) + 10.0f));
    const int nameW = RoundedUpWidth(font.withHeight(f - 1.0f), speaker.speakerName);
    const juce::Font small = font.withHeight(f - 4.0f);
    const int langW = RoundedUpWidth(small, GetLanguagesText());
    const juce::String localized = speaker.GetLocalizedName(displayLanguage);
    const int locW = localized.isEmpty() ? 0 : RoundedUpWidth(small, localized);
    // The widest text decides, but the text part is never narrower than the picture cell less 4.
    // With a cell of 60, an allowance of 19 and a widest text of 80, the row asks for 60 + 99 - 4
    // = 155.
    width = pictureWidth + juce::jmax(e + nameW, pictureWidth - 4, e + langW, e + locW) - 4;
    height = itemHeight;
}

// Puts the version button in the bottom right corner and the shared square directly to its left.
// At 204 by 64 the version button starts at 177, 37 and the square at 152, 37, both 25 wide and
// high; smaller rows shrink them, never below zero.
void SpeakerItemComponent::resized() {
    const int w = getWidth(), h = getHeight();
    const int s = juce::jmin(juce::jmax(0, w - 4), kRowButtonSide);
    const int t = juce::jmin(juce::jmax(0, h - 4), kRowButtonSide);
    versionButton.setBounds(juce::jmax(0, w - 4) - s + 2, juce::jmax(0, h - 4) - t + 2, s, t);
    const int room = juce::jmax(0, w - 4) - s;
    const int side = juce::jmin(room, kRowButtonSide);
    const juce::Rectangle<int> square(room - side + 2, juce::jmax(0, h - 4) - t + 2, side, t);
    downloadButton.setBounds(square);
    webButton.setBounds(square);
}

void SpeakerItemComponent::paint(juce::Graphics& g) {
    const int w = getWidth(), h = getHeight();
    const bool highlighted = isCurrentSpeaker || (isMouseOverOrDragging(true) && hasInstalledVoice);
    g.setColour(highlighted ? findColour(juce::PopupMenu::highlightedBackgroundColourId)
                            : findColour(LookAndFeel_NW::FrameBackground));
    g.fillRect(1, 1, w - 2, h - 2);

    const int p = juce::jmax(0, juce::jmin(w - 4, pictureWidth - 4));
    float room = static_cast<float>(juce::jmax(0, h - 4));
    // The loader runs once, even if it yields nothing; the placeholder then stays for good.
    if (loadPicture) {
        picture = loadPicture();
        loadPicture = nullptr;
    }
    const juce::Drawable& shown = picture != nullptr ? *picture : placeholder->Get();
    DrawSpeakerPicture(g, shown, juce::Rectangle<int>(2, 2, p, juce::jmax(0, h - 4)).toFloat());

    g.setColour(highlighted ? findColour(juce::PopupMenu::highlightedTextColourId)
                            : findColour(juce::PopupMenu::textColourId));
    const int rest = (w - 4) - p;
    const int textX = p + juce::jmin(rest, 3) + 2;
    const int textW = rest - juce::jmin(rest, 3);
    const juce::Font font = getLookAndFeel().getPopupMenuFont();
    const float f = font.getHeight();
    int y = 2;
    // Draws one line and takes its height from the remaining room, so lines that no longer fit are
    // squeezed, down to zero height.
    const auto line = [&](const juce::String& text, float height) {
        const int lineHeight = static_cast<int>(juce::jmin(room, static_cast<float>(juce::roundToInt(height))));
        g.setFont(font.withHeight(height));
        g.drawFittedText(text, textX, y, textW, lineHeight, juce::Justification::centredLeft, 1);
        y += lineHeight;
        room -= static_cast<float>(lineHeight);
        return lineHeight;
    };
    line(speaker.speakerName, f - 1.0f);
    const juce::String localized = speaker.GetLocalizedName(displayLanguage);
    if (localized.isNotEmpty()) line(localized, f - 4.0f);
    const int k = line(GetLanguagesText(), f - 4.0f);
    room += static_cast<float>(k);  // the version shares what the languages leave

    if (isCurrentSpeaker && voice) {
        // Subtracting the languages line again leaves the room below it. In a row 64 high with
        // font height 20, lines of 19, 16 and 16 leave 9 of 60, so the version gets 9; without a
        // localized name it gets its full 16.
        const int height = static_cast<int>(juce::jmin(room - static_cast<float>(k),
                                                       static_cast<float>(juce::roundToInt(f - 4.0f))));
        // Keeps one button width free for the version button, and another below when the download
        // square is in use.
        int width = textW - downloadButton.getWidth();
        if (downloading || downloadButton.isVisible()) width -= juce::jmin(width, kRowButtonSide);
        if (height > 0 && width > 0) {
            g.setFont(font.withHeight(f - 4.0f));
            g.drawFittedText(voice->version, textX, 2 + (h - 4) - height, width, height,
                             juce::Justification::bottomLeft, 1);
        }
    }
    if (downloading && HasVoice())
        DrawDownloadProgress(g, downloadButton.getBounds().toFloat(),
                             findColour(highlighted ? LookAndFeel_NW::FrameBackground : LookAndFeel_NW::Accent), font,
                             control.GetAssetDownloadState(LastVoice()));
}

void SpeakerItemComponent::mouseDown(const juce::MouseEvent& e) {
    // Repaints the whole list content, not just this row, and does so for presses on the buttons
    // too; only a press on the row itself selects a voice.
    if (auto* content = getParentComponent()) content->repaint();
    if (e.eventComponent == this && hasInstalledVoice) SelectLastInstalledVoice();
}

void SpeakerItemComponent::lookAndFeelChanged() {
    // Names are looked up by language when painting, so storing the new language is enough for
    // them.
    displayLanguage = Config::GetInstance().GetDisplayLanguage();
    UpdateIcons();
}

std::unique_ptr<juce::AccessibilityHandler> SpeakerItemComponent::createAccessibilityHandler() {
    juce::AccessibilityActions actions;
    // Gives assistive technology the same action as a click on the row, under the same condition.
    actions.addAction(juce::AccessibilityActionType::press, [this] {
        if (hasInstalledVoice) SelectLastInstalledVoice();
    });
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::listItem, std::move(actions));
}

}  // namespace cantelo
