/*
 * Saves a dark and a light picture of the piano roll with a note menu open over it, to be judged
 * by eye; the one automatic check is that a menu window appeared. The layers are built directly
 * and share one view status, while the other tracks' notes reach their panel through a map private
 * to each roll. Message pumping between steps lets posted layout, menu and repaint work finish
 * before the picture is taken.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/pianoroll/NoteContextMenu.h"
#include "app/pianoroll/OtherTrackNotesPanel.h"
#include "app/pianoroll/PianoKeys.h"
#include "app/pianoroll/PianoRollBackground.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

juce::ValueTree TogetherTempoTree(double bpm) {
    juce::ValueTree tempo(ScoreIds::Tempo);
    tempo.appendChild(TempoTrack::MakeEvent(0, bpm), nullptr);
    return tempo;
}

// The entry carries its own tempo beside its notes, so tracks at different speeds can be compared.
// Each pitch is handed on 12 lower than given: 62 is passed as 50.
juce::ValueTree PublishedTogether(double bpm, std::initializer_list<std::pair<int, int>> clockAndMidi) {
    juce::ValueTree entry("OtherNotes");
    juce::ValueTree score(ScoreIds::Score);
    for (const auto& [clock, midi] : clockAndMidi)
        score.appendChild(NoteTrack::MakeEvent(clock, 900, "a", midi - 12, 0, 3, false, false, false, 1, false), nullptr);
    entry.appendChild(score, nullptr);
    entry.appendChild(TogetherTempoTree(bpm), nullptr);
    return entry;
}

// The roll's layers side by side as the song editor lays them out: keys, then the
// background with the other tracks' notes over it, and the batch lyric panel.
struct Roll {
    explicit Roll(bool dark) : window(1500, 760, dark) {
        view.visibleStartClock = 0;
        view.visibleEndClock = 3840 * 4;
        // A row is 0.01 high, so this range of 0.36 shows 36 rows, about 19 pixels each in 700.
        view.visibleTop = -0.12;
        view.visibleBottom = 0.24;
        score.keyTrack->Replace(0, KeyTrack::MakeEvent(0, 0, 1), nullptr);
        score.keyTrack->Add(KeyTrack::MakeEvent(7680, 1, 0), nullptr);
        score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(7680, 3, 4), nullptr);

        // A default-constructed Uuid is a new random one, so the three entries don't overwrite
        // each other.
        const juce::Uuid own;
        map->SetNotes(own, PublishedTogether(120.0, {}));
        // At 60 a clock lasts twice as long as at this roll's own 120: the note at 960 sounds when
        // the own track reaches 1920.
        map->SetNotes(juce::Uuid(), PublishedTogether(60.0, {{0, 62}, {960, 64}, {1920, 65}}));
        map->SetNotes(juce::Uuid(), PublishedTogether(120.0, {{3840, 69}, {4800, 67}, {7680, 72}, {9600, 71}}));
        others = std::make_unique<OtherTrackNotesPanel>(&map, &view, own);
        map->AddListener(others.get());

        keys.setBounds(10, 10, 90, 700);
        background.setBounds(100, 10, 1000, 700);
        // Same bounds as the background, so that one clock and pitch fall on the same pixel in
        // both.
        others->setBounds(background.getBounds());
        lyrics.setBounds(1110, 10, 380, 700);
        keys.SetRecommendedRange({55, 72});
        background.SetRecommendedRange({55, 72});
        // Later children lie on top, so the other tracks' panel must come after the background.
        for (juce::Component* c : std::initializer_list<juce::Component*>{&keys, &background, others.get(), &lyrics})
            window.addAndMakeVisible(c);
        TestWindow::Pump();
    }
    // Runs before any member is destroyed, so the panel leaves the map while both still exist.
    ~Roll() { map->RemoveListener(others.get()); }

    // Members are built in this order and destroyed in reverse: the view precedes the layers that
    // point to it, and the window outlives its children.
    TestWindow window;
    Score score{nullptr, nullptr, nullptr};
    MainPanelStatus view;
    std::shared_ptr<AllTrackNotesMap> map = std::make_shared<AllTrackNotesMap>();
    PianoKeys keys{true, &view};
    PianoRollBackground background{score, &view, 480};
    std::unique_ptr<OtherTrackNotesPanel> others;
    LyricEditorComponent lyrics{16, true, SingerConstants::ja_JP, {1, 2}};
};

}  // namespace

TEST(PianoRollTogether, ScreenshotsOfTheRollWithAnOpenContextMenu) {
    // The pointer goes back where it was: a later test's window under it would be hovered.
    const juce::Point<int> pointerBefore = juce::Desktop::getMousePosition();
    for (const bool dark : {true, false}) {
        Roll roll(dark);
        juce::Desktop::setMousePosition(roll.keys.localPointToGlobal(juce::Point<int>(80, 300)));
        roll.window.MouseMove(roll.keys, {80, 300});

        // A note menu over a selection of two notes, opened where the pointer is.
        NoteTrack notes;
        notes.Add(NoteTrack::MakeEvent(0, 480, "a", 48, 1, 3, true, false, false, 1, false), nullptr);
        notes.Add(NoteTrack::MakeEvent(480, 480, "i", 50, 0, 3, false, false, false, 2, false), nullptr);
        std::vector<NoteEntry> entries = BuildNoteEntries(notes, SingerConstants::ja_JP);
        SelectedNoteInfo selection(&entries);
        selection.SelectNotes(0, true);
        selection.SelectNotes(1, true);
        NoteContextMenu::Context context;
        context.hitIndex = 0;
        context.hitPart = NoteContextMenu::HitPart::Body;
        context.entries = &entries;
        context.selection = &selection;
        context.supportedExpressions = {"Breathy", "Soft"};
        context.supportedLanguages = {1};
        const juce::Point<int> at = roll.background.localPointToGlobal(juce::Point<int>(300, 250));
        NoteContextMenu::Show(NoteContextMenu::Build(context, {}), roll.background, at, false);
        TestWindow::Pump(200);

        // The menu is a window of its own: paint it into the roll's picture where it opened.
        juce::Image picture = roll.window.Snapshot();
        auto& desktop = juce::Desktop::getInstance();
        bool menuShown = false;
        // Menus are top-level desktop components, which the window's own snapshot leaves out.
        for (int i = 0; i < desktop.getNumComponents(); ++i) {
            juce::Component* c = desktop.getComponent(i);
            if (c == &roll.window || !c->isShowing()) continue;
            const juce::Image menu = c->createComponentSnapshot(c->getLocalBounds());
            juce::Graphics g(picture);
            // The difference of screen positions gives the place in the picture: a menu at (300,
            // 250) in the background lands at (400, 260).
            g.drawImageAt(menu, c->getScreenX() - roll.window.getScreenX(), c->getScreenY() - roll.window.getScreenY());
            menuShown = true;
        }
        // A failed EXPECT carries on, so the menu is still dismissed and the pointer put back.
        EXPECT_TRUE(menuShown);
        SaveScreenshot(picture, dark ? "piano_roll_dark" : "piano_roll_light");
        // Closed while the entries and selection its context points to are alive, and before the
        // next pass, which would otherwise find this menu too.
        juce::PopupMenu::dismissAllActiveMenus();
        TestWindow::Pump();
    }
    juce::Desktop::setMousePosition(pointerBefore);
    TestWindow::Pump();
}

}  // namespace cantelo
