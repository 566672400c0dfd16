/*
 * Builds a page of settings whose controls read from Config and write to it, and passes changes on
 * to the windows that show them. Both constructors share one build, differing only in
 * mainWindowContent, which decides whether one main window or every window is refreshed. Rows hold
 * the translation keys, so UpdateTexts can redo all texts and combo items whenever the look and
 * feel changes. That same path brings a new language onto this page: the handler stores it, the
 * refresh sends a look-and-feel change, and UpdateTexts runs again.
 */
#include "app/preferences/GeneralContent.h"

#include "app/common/Config.h"
#include "app/common/LanguageTables.h"
#include "app/preferences/PreferenceRows.h"
#include "app/preferences/RepaintAllTopLevelWindows.h"

namespace cantelo {

namespace {

// Id 0 means "nothing selected" in a combo box, so ids start at 1. Languages follow from 2: the
// code at index 0 has id 2, the one at index 3 has id 5.
constexpr int kUseSystemSettingsId = 1;
constexpr int kFirstLanguageId = 2;
constexpr float kNoteFontHeight = 13.0f;
constexpr const char* kColorSliderKeys[] = {NEEDS_TRANS("Saturation"), NEEDS_TRANS("Brightness"),
                                            NEEDS_TRANS("Contrast")};
constexpr const char* kMouseWheelKeys[] = {NEEDS_TRANS("Reverse horizontal scroll direction"),
                                           NEEDS_TRANS("Reverse horizontal zoom direction"),
                                           NEEDS_TRANS("Reverse vertical zoom direction")};

// The index follows kColorSliderKeys: 0 saturation, 1 brightness, anything else contrast.
// StoreColorValue must keep the same order, or a slider would show one setting and change another.
double StoredColorValue(int index) {
    Config& config = Config::GetInstance();
    return index == 0 ? config.GetSaturation() : index == 1 ? config.GetBrightness() : config.GetContrast();
}

void StoreColorValue(int index, double value) {
    Config& config = Config::GetInstance();
    if (index == 0)
        config.SetSaturation(value);
    else if (index == 1)
        config.SetBrightness(value);
    else
        config.SetContrast(value);
}

// Maps a stored 0 or 1 to the ids 1 and 2. A stored value outside that pair matches no item and
// leaves the box without a selection. Listeners are not told, so refilling does not store
// anything.
void FillTwoItems(juce::ComboBox& box, const char* first, const char* second, int storedValue) {
    box.clear(juce::dontSendNotification);
    box.addItem(TRANS(first), 1);
    box.addItem(TRANS(second), 2);
    box.setSelectedId(storedValue + 1, juce::dontSendNotification);
}

}  // namespace

// The delegated constructor finishes first, so the pointer is still null while the controls are
// built. This does no harm because the initial values are set without notification and no refresh
// runs.
GeneralContent::GeneralContent(juce::Component& mainWindow) : GeneralContent() { mainWindowContent = &mainWindow; }

GeneralContent::GeneralContent() {
    Config& config = Config::GetInstance();
    AddRow(displayLanguage, NEEDS_TRANS("Display Language"));
    AddRow(colorTheme, NEEDS_TRANS("Color Theme"));
    displayLanguage.addListener(this);
    colorTheme.addListener(this);

    for (int i = 0; i < 3; ++i) {
        auto& slider = colorSliders[static_cast<size_t>(i)];
        slider = std::make_unique<SymmetricSlider>();
        // The range must be set before the value, because a slider limits its value to the current
        // range; a stored -40 needs a range that reaches below zero.
        slider->setRange(-100.0, 100.0, 1.0);
        slider->setTextValueSuffix("%");
        slider->setDoubleClickReturnValue(true, 0.0);
        slider->setValue(StoredColorValue(i), juce::dontSendNotification);
        slider->onValueChange = [this, i] {
            StoreColorValue(i, colorSliders[static_cast<size_t>(i)]->getValue());
            RefreshMainWindowAndDialog();
        };
        AddRow(*slider, kColorSliderKeys[i]);
    }

    sendReport.setToggleState(config.GetSendReport(), juce::dontSendNotification);
    sendReport.onClick = [this] { Config::GetInstance().SetSendReport(sendReport.getToggleState()); };
    AddRow(sendReport, NEEDS_TRANS("Send Crash Reports"));
    rebootNote.setJustificationType(juce::Justification::topLeft);
    rebootNote.setFont(juce::Font(kNoteFontHeight));
    addAndMakeVisible(rebootNote);

    for (auto* heading : {&playbackHeading, &mouseWheelHeading}) {
        heading->setFont(juce::Font(PreferenceRows::kHeadingFontHeight, juce::Font::bold));
        heading->setBorderSize({});
        addAndMakeVisible(*heading);
    }

    returnToStart.setToggleState(config.GetReturnToStartPosition(), juce::dontSendNotification);
    returnToStart.onClick = [this] { Config::GetInstance().SetReturnToStartPosition(returnToStart.getToggleState()); };
    AddRow(returnToStart, NEEDS_TRANS("Return to Start Position when Stopped"));

    autoScroll.setToggleState(config.GetNeedAutoScroll(), juce::dontSendNotification);
    // The scroll mode only matters while auto scroll is on, so its box is enabled and disabled
    // along with the toggle.
    autoScroll.onClick = [this] {
        Config::GetInstance().SetNeedAutoScroll(autoScroll.getToggleState());
        scrollMode.setEnabled(autoScroll.getToggleState());
        RefreshMainWindow();
    };
    AddRow(autoScroll, NEEDS_TRANS("Auto Scroll"));
    // Setting the toggle above without notification does not run onClick, so the initial enabled
    // state has to be set here.
    scrollMode.setEnabled(autoScroll.getToggleState());
    scrollMode.addListener(this);
    AddRow(scrollMode, NEEDS_TRANS("Scroll Mode"));

    bool wheel[3] = {};
    config.GetMouseWheelDirection(wheel[0], wheel[1], wheel[2]);
    for (size_t i = 0; i < mouseWheel.size(); ++i) {
        mouseWheel[i] = std::make_unique<juce::ToggleButton>();
        mouseWheel[i]->setToggleState(wheel[i], juce::dontSendNotification);
        // All three toggles share one handler, since Config takes the three directions in a single
        // call.
        mouseWheel[i]->onClick = [this] { StoreMouseWheelDirection(); };
        AddRow(*mouseWheel[i], kMouseWheelKeys[i]);
    }
    zoomCenter.addListener(this);
    AddRow(zoomCenter, NEEDS_TRANS("Horizontal Zoom Center"));

    // Has to follow the last AddRow, because it gives texts to the rows present at that moment; it
    // also fills the four combo boxes for the first time.
    UpdateTexts();
}

GeneralContent::~GeneralContent() {
    for (auto* box : {&displayLanguage, &colorTheme, &scrollMode, &zoomCenter}) box->removeListener(this);
}

void GeneralContent::AddRow(juce::Component& control, const char* labelKey) {
    addAndMakeVisible(control);
    auto label = std::make_unique<juce::Label>();
    label->setJustificationType(juce::Justification::centredRight);
    label->setFont(juce::Font(PreferenceRows::kLabelFontHeight));
    // UpdateTexts gives the control the same text as its title, so the label is hidden from
    // assistive technology to avoid hearing it twice.
    label->setAccessible(false);
    label->attachToComponent(&control, true);
    addAndMakeVisible(*label);
    rows.push_back({&control, labelKey, std::move(label)});
}

// Runs once at the end of construction and again after each look-and-feel change. Clearing a box
// loses its selection, so each one is selected anew from Config.
void GeneralContent::UpdateTexts() {
    for (auto& row : rows) {
        row.label->setText(TRANS(row.key), juce::dontSendNotification);
        row.control->setTitle(TRANS(row.key));
    }
    rebootNote.setText(TRANS("*This setting is reflected on reboot"), juce::dontSendNotification);
    playbackHeading.setText(TRANS("Playback"), juce::dontSendNotification);
    mouseWheelHeading.setText(TRANS("Mouse Wheel"), juce::dontSendNotification);

    Config& config = Config::GetInstance();
    displayLanguage.clear(juce::dontSendNotification);
    displayLanguage.addItem(TRANS("Use System Settings"), kUseSystemSettingsId);
    for (int i = 0; i < DisplayLanguageCodes.size(); ++i)
        displayLanguage.addItem(DisplayLanguageNames[i], kFirstLanguageId + i);
    // A stored code that is not in the list gives -1 and falls back to "Use System Settings"; a
    // code at index 2 selects id 4.
    const int stored = DisplayLanguageCodes.indexOf(config.GetDisplayLanguageSetting());
    displayLanguage.setSelectedId(stored >= 0 ? kFirstLanguageId + stored : kUseSystemSettingsId,
                                  juce::dontSendNotification);

    FillTwoItems(colorTheme, NEEDS_TRANS("Dark Mode"), NEEDS_TRANS("Light Mode"), config.GetColorMode());
    FillTwoItems(scrollMode, NEEDS_TRANS("Page Scroll"), NEEDS_TRANS("Stationary Cursor"), config.GetAutoScrollMode());
    FillTwoItems(zoomCenter, NEEDS_TRANS("Playback Position"), NEEDS_TRANS("Mouse Cursor"),
                 config.GetHorizontalZoomCenter());
}

void GeneralContent::lookAndFeelChanged() {
    UpdateTexts();
}

// Returns early when the choice equals the stored value, which avoids a needless refresh of whole
// windows. Language and colours also show in this dialog, so they refresh both; scroll mode and
// zoom centre concern the main window alone.
void GeneralContent::comboBoxChanged(juce::ComboBox* box) {
    Config& config = Config::GetInstance();
    const int id = box->getSelectedId();
    if (box == &displayLanguage) {
        if (id == kUseSystemSettingsId) {
            // An empty code is how the system language is stored, so if it is already empty
            // nothing has changed.
            if (config.GetDisplayLanguageSetting().isEmpty()) return;
            config.SetDisplayLanguage({});
        } else if (id >= kFirstLanguageId && id < kFirstLanguageId + DisplayLanguageCodes.size()) {
            const juce::String code = DisplayLanguageCodes[id - kFirstLanguageId];
            if (code == config.GetDisplayLanguageSetting()) return;
            config.SetDisplayLanguage(code);
        } else {
            return;
        }
        RefreshMainWindowAndDialog();
    } else if (box == &colorTheme) {
        if ((id != 1 && id != 2) || id == config.GetColorMode() + 1) return;
        config.SetColorMode(id - 1);
        RefreshMainWindowAndDialog();
    } else if (box == &scrollMode) {
        if ((id != 1 && id != 2) || id == config.GetAutoScrollMode() + 1) return;
        config.SetAutoScrollMode(id - 1);
        RefreshMainWindow();
    } else if (box == &zoomCenter) {
        if (id <= 0 || id == config.GetHorizontalZoomCenter() + 1) return;
        config.SetHorizontalZoomCenter(id - 1);
        RefreshMainWindow();
    }
}

void GeneralContent::StoreMouseWheelDirection() {
    Config::GetInstance().SetMouseWheelDirection(mouseWheel[0]->getToggleState(), mouseWheel[1]->getToggleState(),
                                                 mouseWheel[2]->getToggleState());
    RefreshMainWindowAndDialog();
}

// The change is sent to the top-level window so that it travels down to all the components inside
// it, not just the one handed to the constructor.
void GeneralContent::RefreshMainWindow() {
    if (mainWindowContent == nullptr) {
        RepaintAllTopLevelWindows();
        return;
    }
    if (auto* window = mainWindowContent->getTopLevelComponent()) window->sendLookAndFeelChange();
}

void GeneralContent::RefreshMainWindowAndDialog() {
    // The main window first: it installs the new translation table and colours
    // that the dialog then reads.
    if (mainWindowContent == nullptr) {
        RepaintAllTopLevelWindows();
        return;
    }
    // Handlers of the look-and-feel change may delete this page, so the safe pointer is checked
    // before any member is used again.
    juce::Component::SafePointer<GeneralContent> self(this);
    auto* mainWindow = mainWindowContent->getTopLevelComponent();
    RefreshMainWindow();
    if (self == nullptr) return;
    auto* dialog = getTopLevelComponent();
    // When the page sits inside the main window itself, the first refresh has already reached it,
    // and a second one is skipped.
    if (dialog != mainWindow && dialog != nullptr) dialog->sendLookAndFeelChange();
}

// Lays the controls out from top to bottom, with y as the running position that both lambdas
// advance, so the order of the calls below is the order on screen. The attached labels move with
// their controls.
void GeneralContent::resized() {
    const int width = getWidth();
    const int x = juce::roundToInt(PreferenceRows::kControlX * width);
    const int controlWidth = juce::roundToInt(PreferenceRows::kControlWidth * width);
    const int headingWidth = juce::jmax(0, width - PreferenceRows::kHeadingX);
    int y = PreferenceRows::kTopMargin;
    auto place = [&](juce::Component& control) {
        control.setBounds(x, y, controlWidth, PreferenceRows::kRowHeight);
        y += PreferenceRows::kRowHeight + PreferenceRows::kRowGap;
    };
    auto placeHeading = [&](juce::Label& heading) {
        heading.setBounds(PreferenceRows::kHeadingX, y, headingWidth, PreferenceRows::kRowHeight);
        y += PreferenceRows::kRowHeight + PreferenceRows::kRowGap;
    };
    place(displayLanguage);
    place(colorTheme);
    for (auto& slider : colorSliders) place(*slider);
    // Placed by hand without the row gap, so that the reboot note sits directly beneath the toggle
    // it belongs to.
    sendReport.setBounds(x, y, controlWidth, PreferenceRows::kRowHeight);
    y += PreferenceRows::kRowHeight;
    place(rebootNote);
    placeHeading(playbackHeading);
    place(returnToStart);
    place(autoScroll);
    place(scrollMode);
    placeHeading(mouseWheelHeading);
    for (auto& toggle : mouseWheel) place(*toggle);
    place(zoomCenter);
    // Fits the height to the content: the top margin, 16 rows and 15 gaps. setSize calls resized
    // again, but y does not depend on the height, so the second pass finds it equal and stops.
    if (getHeight() != y) setSize(width, y);
}

}  // namespace cantelo
