/*
 * Paints the widgets into PNG files, once in the dark and once in the light theme, so that their
 * look can be judged by eye; no pixel is compared here. For each theme the test opens a window,
 * builds one component that holds the widgets in a fixed layout, and writes a snapshot of it. A
 * popup menu gets a picture of its own, as it lives in a separate desktop window. A last picture
 * shows the same widgets through a colour filter. The window has to come first, since its
 * look-and-feel is the default one that the widgets pick up while they are built.
 */
#include <gtest/gtest.h>

#include "app/look/ColorAdjustmentFilter.h"
#include "app/widgets/LoadingSpinnerComponent.h"
#include "app/widgets/ProgressComponent.h"
#include "app/widgets/ScaleBar.h"
#include "app/widgets/SoloMuteButton.h"
#include "app/widgets/SymmetricSlider.h"
#include "app/widgets/SystemInfoComponent.h"
#include "app/widgets/TrackSliders.h"
#include "app/widgets/TriStatePopupMenuComponent.h"
#include "app/widgets/TriStateToggleButton.h"
#include "app/widgets/VersionInfoContent.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

using namespace juce;

// Relative to the directory the test is started from, so the pictures land in different places for
// different runners. WritePng creates the folder.
File GalleryFolder() {
    return File::getCurrentWorkingDirectory().getChildFile("gallery");
}

// Returns nothing because ASSERT_TRUE leaves the function with a plain return. A failure marks the
// test as failed but ends only this function; the caller carries on.
void WritePng(const Image& image, const String& name) {
    GalleryFolder().createDirectory();
    const File file = GalleryFolder().getChildFile(name);
    // A FileOutputStream opens an existing file at its end. Without the deletion a new picture
    // would be appended to that of the last run, and viewers would go on showing the old one.
    file.deleteFile();
    FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk()) << file.getFullPathName();
    PNGImageFormat png;
    ASSERT_TRUE(png.writeImageToStream(image, stream));
}

// Draws the look-and-feel's own drawings that have no widget of their own here:
// tooltip, hovered and idle resizer bars, menu bar background.
class LookSamples : public Component {
public:
    void paint(Graphics& g) override {
        auto& look = getLookAndFeel();
        {
            // setOrigin is relative to the current origin, so each sample restores the state
            // before the next one moves it. Otherwise the bar meant for x = 180 would land at 160
            // + 180 = 340.
            Graphics::ScopedSaveState state(g);
            g.setOrigin(0, 0);
            look.drawTooltip(g, "Tooltip text", 140, 26);
        }
        {
            Graphics::ScopedSaveState state(g);
            g.setOrigin(160, 0);
            // The three flags are vertical bar, mouse over and mouse dragging: this one is
            // hovered, the next one idle.
            look.drawStretchableLayoutResizerBar(g, 8, 60, true, true, false);
        }
        {
            Graphics::ScopedSaveState state(g);
            g.setOrigin(180, 0);
            look.drawStretchableLayoutResizerBar(g, 8, 60, true, false, false);
        }
        {
            Graphics::ScopedSaveState state(g);
            g.setOrigin(0, 36);
            // The drawing method demands a menu bar by reference. This one has no model and is
            // never shown; the size comes from the arguments.
            MenuBarComponent bar;
            look.drawMenuBarBackground(g, 140, 24, false, bar);
        }
    }
};

class Gallery : public Component {
public:
    Gallery() {
        for (auto* t : {&radioA, &radioB}) {
            // Buttons of one parent with the same non-zero group id exclude each other; the number
            // itself has no meaning. Both themes' buttons must share it, or they would be drawn as
            // independent toggles.
            t->setRadioGroupId(7);
            addAndMakeVisible(t);
        }
        radioA.setToggleState(true, dontSendNotification);
        addAndMakeVisible(plainToggle);
        plainToggle.setToggleState(true, dontSendNotification);
        combo.addItem("Japanese", 1);
        // Selects by item id, not by index. JUCE keeps id 0 for "nothing selected", so ids start
        // at 1.
        combo.setSelectedId(1);
        addAndMakeVisible(combo);
        disabledCombo.addItem("Disabled", 1);
        disabledCombo.setSelectedId(1);
        disabledCombo.setEnabled(false);
        addAndMakeVisible(disabledCombo);
        for (auto* s : {&horizontal, &vertical}) {
            s->setRange(0.0, 1.0);
            s->setValue(0.35);
            addAndMakeVisible(s);
        }
        // States and names are paired by index: Accent is off, Staccato on and Breath mixed, so
        // each state is seen once. A new entry has to go into both arrays, the member array and
        // the two loops that count to 3.
        const TriStateToggleButton::State states[] = {TriStateToggleButton::Off, TriStateToggleButton::On,
                                                      TriStateToggleButton::Mixed};
        const char* names[] = {"Accent", "Staccato", "Breath"};
        for (int i = 0; i < 3; ++i) {
            triState[i].setName(names[i]);
            triState[i].SetState(states[i], false);
            addAndMakeVisible(triState[i]);
        }
        disabledTriState.setName("Slur start");
        disabledTriState.SetState(TriStateToggleButton::On, false);
        disabledTriState.setEnabled(false);
        addAndMakeVisible(disabledTriState);

        // The list type is spelled out because the two pointers have different types, from which a
        // bare brace list could not deduce a common one.
        for (auto* s : std::initializer_list<Slider*>{&volume, &pan}) {
            s->setSliderStyle(Slider::LinearBar);
            s->setTextBoxStyle(Slider::NoTextBox, false, 0, 0);
            addAndMakeVisible(s);
        }
        // The range goes before the value, since a slider clamps a new value to the range it has
        // at that moment: -12 would become 0 in a range that starts at 0.
        volume.setRange(-100.0, 10.0, 0.1);
        volume.setValue(-12.0);
        pan.setRange(-1.0, 1.0, 0.01);
        pan.setValue(-0.4);
        symmetric.setRange(-100.0, 100.0, 1.0);
        symmetric.setTextValueSuffix("%");
        symmetric.setValue(40.0);
        addAndMakeVisible(symmetric);
        for (auto* s : {&scaleH, &scaleV}) {
            s->setRange(0.0, 1.0);
            s->setValue(0.6);
            addAndMakeVisible(s);
        }
        for (auto* b : {&zoomIn, &zoomOut}) addAndMakeVisible(b);
        for (auto* b : {&solo, &mute, &soloOn, &muteOn}) addAndMakeVisible(b);
        soloOn.setToggleState(true, dontSendNotification);
        muteOn.setToggleState(true, dontSendNotification);
        addAndMakeVisible(samples);

        // Start resets the progress, so SetDone has to follow it. 130 of 200 gives a bar at 0.65,
        // clearly neither empty nor full.
        progress.Start(200, 1, "Exporting the mixdown");
        progress.SetDone(130);
        addAndMakeVisible(progress);
        addAndMakeVisible(spinner);
        addAndMakeVisible(info);
        addAndMakeVisible(version);
        // Comes last because the change of size calls resized(), which lays out the children with
        // the names they were given above.
        setSize(1400, 900);
    }

    void paint(Graphics& g) override { g.fillAll(findColour(LookAndFeel_NW::ContentBackground)); }

    void resized() override {
        radioA.setBounds(10, 10, 140, 20);
        radioB.setBounds(10, 34, 140, 20);
        plainToggle.setBounds(10, 58, 140, 20);
        combo.setBounds(170, 10, 160, 24);
        disabledCombo.setBounds(170, 40, 160, 24);
        horizontal.setBounds(350, 10, 200, 30);
        vertical.setBounds(560, 10, 30, 120);
        for (int i = 0; i < 3; ++i) {
            // The rows are 24 apart, at y = 90, 114 and 138; the disabled button below continues
            // them at 162. The width of 100 is just a start: setBounds would overwrite a fitted
            // width, so the fitting comes after it.
            triState[i].setBounds(10, 90 + 24 * i, 100, 20);
            triState[i].ChangeWidthToFitText();
        }
        disabledTriState.setBounds(10, 162, 100, 20);
        disabledTriState.ChangeWidthToFitText();
        volume.setBounds(170, 90, 160, 18);
        pan.setBounds(170, 114, 160, 18);
        symmetric.setBounds(350, 60, 200, 30);
        scaleH.setBounds(350, 100, 160, 16);
        scaleV.setBounds(600, 10, 16, 120);
        zoomIn.setBounds(520, 96, 24, 24);
        zoomOut.setBounds(520, 122, 24, 24);
        solo.setBounds(170, 140, 30, 22);
        mute.setBounds(204, 140, 30, 22);
        soloOn.setBounds(240, 140, 30, 22);
        muteOn.setBounds(274, 140, 30, 22);
        // Has to cover what LookSamples paints at fixed places: the right resizer bar ends at x =
        // 180 + 8 = 188 and the lowest drawings at y = 60. Anything beyond the 200 x 70 would be
        // clipped.
        samples.setBounds(640, 10, 200, 70);
        progress.setBounds(10, 200, 620, 330);
        spinner.setBounds(640, 200, 512, 288);
        info.setBounds(10, 540, 500, 350);
        version.setBounds(520, 540, 300, 200);
    }

    ToggleButton radioA{"Dark theme"}, radioB{"Light theme"}, plainToggle{"Plain toggle"};
    ComboBox combo, disabledCombo;
    Slider horizontal{Slider::LinearHorizontal, Slider::NoTextBox}, vertical{Slider::LinearVertical, Slider::NoTextBox};
    TriStateToggleButton triState[3], disabledTriState;
    VolumeSlider volume;
    PanSlider pan;
    SymmetricSlider symmetric;
    ScaleBar scaleH{Slider::LinearHorizontal}, scaleV{Slider::LinearVertical};
    ScaleBarButton zoomIn{true}, zoomOut{false};
    // The flag tells solo from mute. The plain and the "On" buttons are built alike and differ by
    // the toggle state that the constructor sets.
    SoloMuteButton solo{true}, mute{false}, soloOn{true}, muteOn{false};
    LookSamples samples;
    ProgressComponent progress;
    LoadingSpinnerComponent spinner;
    SystemInfoComponent info{false, "VST3", "Example Host", {}};
    VersionInfoContent version{"Cantelo Version 1.19.2.0", {}};
};

// Searches the component and all its descendants. JUCE's menu window class is not public, so a
// menu is recognised by the items it holds.
bool HoldsMenuItems(Component& component) {
    if (dynamic_cast<TriStatePopupMenuComponent*>(&component) != nullptr) return true;
    for (Component* child : component.getChildren())
        if (HoldsMenuItems(*child)) return true;
    return false;
}

// Shows a menu of tri-state items and grabs its window.
Image MenuSnapshot(LookAndFeel_NW& look) {
    PopupMenu menu;
    menu.setLookAndFeel(&look);
    menu.addItem(TriStatePopupMenuComponent::MakeItem("Accent (none)", TriStatePopupMenuComponent::Off, true, {}));
    menu.addItem(TriStatePopupMenuComponent::MakeItem("Staccato (all)", TriStatePopupMenuComponent::On, true, {}));
    // Kept in a variable so that the shortcut text can be added before the menu takes the item.
    PopupMenu::Item mixed =
        TriStatePopupMenuComponent::MakeItem("Breath (some)", TriStatePopupMenuComponent::Mixed, true, {});
    mixed.shortcutKeyDescription = "Ctrl+B";
    menu.addItem(mixed);
    // Returns at once; the menu's window turns up on the desktop while the message loop runs,
    // hence the pumping below.
    menu.showMenuAsync(PopupMenu::Options().withTargetScreenArea({100, 100, 10, 10}));
    // Looks the window up afresh on each call, as it may not exist yet. The test's own window is
    // on the desktop too and is skipped.
    const auto menuWindow = []() -> Component* {
        for (int i = 0; i < Desktop::getInstance().getNumComponents(); ++i) {
            Component* c = Desktop::getInstance().getComponent(i);
            if (dynamic_cast<TestWindow*>(c) == nullptr && HoldsMenuItems(*c)) return c;
        }
        return nullptr;
    };
    // The result is not needed: after a time-out the loop below finds no window, the image stays
    // null, and the caller's validity check fails.
    TestWindow::PumpUntil([&] { return menuWindow() != nullptr; });
    TestWindow::Pump(100);  // let it paint once
    Image image;
    for (int i = 0; i < Desktop::getInstance().getNumComponents(); ++i) {
        Component* c = Desktop::getInstance().getComponent(i);
        if (dynamic_cast<TestWindow*>(c) == nullptr && HoldsMenuItems(*c))
            image = c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    }
    // Only after the snapshot, as this takes the window away. The pumping lets it go before the
    // next theme's search, which could otherwise find the old menu.
    PopupMenu::dismissAllActiveMenus();
    TestWindow::Pump(50);
    return image;
}

}  // namespace

TEST(WidgetGallery, RendersEveryWidgetInBothThemes) {
    for (const bool dark : {true, false}) {
        const String theme = dark ? "dark" : "light";
        // Declared before the gallery and so destroyed after it: the widgets go while the
        // look-and-feel they use still exists.
        TestWindow window(1400, 900, dark);
        Gallery gallery;  // built while the window's look-and-feel is the default, as in the program
        window.addAndMakeVisible(gallery);
        TestWindow::Pump(100);
        window.MouseMove(gallery.soloOn);  // one hovered button
        const Image image = window.Snapshot();
        WritePng(image, "widgets_" + theme + ".png");
        EXPECT_TRUE(GalleryFolder().getChildFile("widgets_" + theme + ".png").existsAsFile());

        const Image menu = MenuSnapshot(window.look);
        // Unlike the failures inside WritePng, this one ends the whole test, including a theme
        // still to come.
        ASSERT_TRUE(menu.isValid());
        WritePng(menu, "menu_" + theme + ".png");

        ColorAdjustmentFilter filter;
        filter.ApplySettings(-60.0, 30.0, 20.0);
        // The component keeps a bare pointer to the effect and does not own it. The filter is
        // destroyed before the gallery, so it is detached again below.
        gallery.setComponentEffect(&filter);
        WritePng(window.Snapshot(), "widgets_" + theme + "_adjusted.png");
        gallery.setComponentEffect(nullptr);
    }
}

}  // namespace cantelo
