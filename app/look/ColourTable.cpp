/*
 * Builds, on first use, the list that gives each colour identifier its dark and light ARGB values.
 * The program's own colours come first, then those of JUCE's widgets, many of them grouped by the
 * pair they share so that one constant moves a whole group. Entries are simply appended, with no
 * check for an identifier listed twice.
 */
#include "app/look/ColourTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

using NW = LookAndFeel_NW;
using namespace juce;

constexpr uint32 kAccentDark = 0xFFEB7F00, kAccentLight = 0xFFF8960A;
// The accents above at alpha 0x80, about half opaque. The colour bytes are written out again, so a
// changed accent must be changed here too.
constexpr uint32 kHalfAccentDark = 0x80EB7F00, kHalfAccentLight = 0x80F8960A;
constexpr uint32 kBackgroundDark = 0xFF282830, kBackgroundLight = 0xFFFAFAFA;
constexpr uint32 kTextDark = 0xFFFFFFFF, kTextLight = 0xFF000000;
constexpr uint32 kGridDark = 0xFF606060, kGridLight = 0xFF5E6A8C;

std::vector<ThemeColour> BuildTable() {
    std::vector<ThemeColour> table = {
        {NW::Accent, kAccentDark, kAccentLight},
        {NW::Accent2, kAccentDark, kAccentLight},
        {NW::Red, 0xFFDA2A2A, 0xFFDA2A2A},
        {NW::Magenta, 0xFFC048C0, 0xFFC048C0},
        {NW::Violet, 0xFF7A40FF, 0xFF7A40FF},
        {NW::Blue, 0xFF3A56FF, 0xFF3A56FF},
        {NW::Cyan, 0xFF1DC0C0, 0xFF1DC0C0},
        {NW::SkyBlue, 0xFF2C8BE0, 0xFF2C8BE0},
        {NW::Green, 0xFF21D57D, 0xFF21D57D},
        {NW::Lime, 0xFF9EE228, 0xFF9EE228},
        {NW::MutedViolet, 0xFF5B4C7C, 0xFF947BCA},
        {NW::MutedBlue, 0xFF4A527C, 0xFF7B84CA},
        {NW::MutedCyan, 0xFF436C6C, 0xFF6FAFB0},
        {NW::MutedGreen, 0xFF44715B, 0xFF71B796},
        {NW::MutedLime, 0xFF647546, 0xFFA3BC74},
        {NW::Background, kBackgroundDark, kBackgroundLight},
        {NW::FrameBackground, 0xFF02020A, 0xFFC7CDDE},
        {NW::EventBackground, 0xFF6B6B70, 0xFF9EA2AA},
        {NW::ButtonBackground, 0xFF505050, 0xFFA6A3A6},
        {NW::ContentBackground, 0xFF303038, 0xFFDEE3EF},
        {NW::GridLine, kGridDark, kGridLight},
        {NW::Outline, 0xFF505050, 0xFF818DAF},
        {NW::PianoRollLine, 0xFF393939, 0xFFABB3C9},
        {NW::NoteOrange, 0xFFF17100, 0xFFF8960A},
        {NW::NoteAmber, 0xFFFFA61B, 0xFFFFBD20},
        {NW::MarkYellow, 0xFFFFD400, 0xFFFFD400},
        {NW::Yellow, 0xFFFFFF00, 0xFFFFFF00},
        {NW::NoteGrey, 0xFFB6B6B6, 0xFFFAFAFA},
        {NW::TimingRed, 0xFFA81417, 0xFFFD0B0B},
        {NW::TimingPurple, 0xFF663D7F, 0xFFEFA2C2},
        {NW::TimingOlive, 0xFFBFB511, 0xFFEB6202},
        {NW::TimingOrange, 0xFFB8540F, 0xFFF19D11},
        {NW::TimingText, 0xF2FFFFFF, 0xCC000000},
        {NW::Text, 0xFFFFFFFF, 0xFF505050},
    };

    // Appends one entry for each identifier, all with the same two values; table is captured by
    // reference, so the calls fill the vector that is returned.
    const auto addAll = [&table](std::initializer_list<int> ids, uint32 dark, uint32 light) {
        for (const int id : ids) table.push_back({id, dark, light});
    };
    addAll({Slider::thumbColourId, Slider::textBoxHighlightColourId, ScrollBar::thumbColourId,
            TextButton::buttonOnColourId, PopupMenu::highlightedBackgroundColourId, TextEditor::highlightColourId},
           kAccentDark, kAccentLight);
    addAll({Slider::trackColourId, ProgressBar::foregroundColourId, TreeView::selectedItemBackgroundColourId},
           kHalfAccentDark, kHalfAccentLight);
    addAll({Slider::textBoxBackgroundColourId, PopupMenu::backgroundColourId, TabbedComponent::backgroundColourId,
            TooltipWindow::backgroundColourId, ResizableWindow::backgroundColourId, BubbleComponent::backgroundColourId,
            AlertWindow::backgroundColourId, ProgressBar::backgroundColourId,
            BooleanPropertyComponent::backgroundColourId},
           kBackgroundDark, kBackgroundLight);
    // Buttons have the same text colour on and off; the state shows in the background, accent when
    // on and grey when off.
    addAll({Slider::textBoxTextColourId, TextButton::textColourOffId, TextButton::textColourOnId,
            ComboBox::textColourId, ComboBox::arrowColourId, PopupMenu::textColourId,
            PopupMenu::highlightedTextColourId, PopupMenu::headerTextColourId, Label::textColourId,
            Label::textWhenEditingColourId, TooltipWindow::textColourId, DocumentWindow::textColourId,
            TextEditor::textColourId, AlertWindow::textColourId, ToggleButton::textColourId, ToggleButton::tickColourId,
            ListBox::textColourId, PropertyComponent::labelTextColourId},
           kTextDark, kTextLight);
    // The same pair as ButtonBackground in the list above, written out twice, so both places must
    // change for them to stay alike.
    addAll({Slider::backgroundColourId, TextButton::buttonColourId}, 0xFF505050, 0xFFA6A3A6);
    // Shares the buttons' dark grey but is lighter in the light theme, hence a group of its own.
    addAll({ComboBox::backgroundColourId, ListBox::backgroundColourId}, 0xFF505050, 0xFFBFBDBF);
    addAll({AlertWindow::outlineColourId, ListBox::outlineColourId, BooleanPropertyComponent::outlineColourId},
           kGridDark, kGridLight);
    table.push_back({TextEditor::backgroundColourId, 0xFF303038, 0xFFDEE3EF});
    // Opposite to ordinary text, black in the dark theme and white in the light one, as it lies on
    // the accent highlight.
    table.push_back({TextEditor::highlightedTextColourId, 0xFF000000, 0xFFFFFFFF});
    // Alpha 0 in both themes, so no outline is seen; the same holds for the tooltip's below,
    // whatever its colour bytes.
    table.push_back({ComboBox::outlineColourId, 0x00000000, 0x00000000});
    table.push_back({TooltipWindow::outlineColourId, 0x00FFFFFF, 0x00000000});
    table.push_back({ToggleButton::tickDisabledColourId, 0x80FFFFFF, 0x80000000});
    // Alpha 0x0D is 13 of 255, about 5 %, so even rows are only faintly tinted.
    table.push_back({TreeView::evenItemsColourId, 0x0DFFFFFF, 0x0D000000});
    // White or black moved 40 % towards pure blue.
    table.push_back({HyperlinkButton::textColourId, 0xFF9999FF, 0xFF000065});
    table.push_back({PropertyComponent::backgroundColourId, 0xFF36363D, 0xFFE3E3E3});
    return table;
}

}  // namespace

// The static is initialised once even if several threads call at the same time, and later calls
// return the same vector without building it again.
const std::vector<ThemeColour>& GetThemeColourTable() {
    static const std::vector<ThemeColour> table = BuildTable();
    return table;
}

}  // namespace cantelo
