/*
 * Checks the phoneme buttons of a voice language from their making to a click. Setting a language
 * replaces the buttons with those of its phoneme table, followed by its suffix marks, and they are
 * laid out in centred rows of twelve. A click sends the button's text to the action listeners.
 * Size and language may be set in either order, and the tests use both.
 */
#include <gtest/gtest.h>

#include "app/editorbase/PhonemePanel.h"
#include "app/lyrics/PhonemeInventories.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// Keeps the order of the buttons, so an index found in the list also finds the button.
juce::StringArray ButtonTexts(const PhonemePanel& panel) {
    juce::StringArray texts;
    for (int i = 0; i < panel.GetNumButtons(); ++i) texts.add(panel.GetButton(i)->getButtonText());
    return texts;
}

struct ActionCollector : juce::ActionListener {
    void actionListenerCallback(const juce::String& message) override { messages.add(message); }
    juce::StringArray messages;
};

}  // namespace

TEST(PhonemePanel, EachLanguageGivesItsTableThenItsSuffixMarks) {
    using namespace SingerConstants;
    const struct {
        int language;
        juce::StringArray suffixes;
    } cases[] = {
        {ja_JP, {}}, {en_US, {"*", "~"}}, {zh_CN, {"0", "1", "2", "3", "4"}}, {zh_TW, {"0", "1", "2", "3", "4"}},
        {ko_KR, {}}, {fr_FR, {}},         {en_AU, {"*", "~"}},
    };
    PhonemePanel panel;
    EXPECT_EQ(panel.GetNumButtons(), 0);
    EXPECT_EQ(panel.GetRequiredHeight(), 0);
    for (const auto& c : cases) {
        panel.SetVoiceLanguageID(c.language);
        juce::StringArray expected = GetPhonemeTable(static_cast<VoiceLanguageID>(c.language));
        // An empty table would let the comparison below pass for a language without suffix marks
        // while testing nothing.
        ASSERT_FALSE(expected.isEmpty()) << c.language;
        expected.addArray(c.suffixes);
        EXPECT_EQ(ButtonTexts(panel), expected) << c.language;
        for (int i = 0; i < panel.GetNumButtons(); ++i) EXPECT_EQ(panel.GetButton(i)->getName(), expected[i]);
        // One panel goes through all the languages, so this also shows that the buttons of the one
        // before have left it.
        EXPECT_EQ(panel.getNumChildComponents(), expected.size()) << c.language;
    }
    panel.SetVoiceLanguageID(en_US);
    EXPECT_EQ(panel.GetNumButtons(), 47);  // the 45 English phonemes, "*" and "~"
    EXPECT_EQ(ButtonTexts(panel)[0], "aa");
    // The last of the 45 phonemes; the two marks follow at 45 and 46.
    EXPECT_EQ(ButtonTexts(panel)[44], "cl");

    // The panel still holds the English buttons when -1 arrives: an unknown language must empty
    // it, not leave the old set.
    for (const int outside : {-1, 7, 99}) {
        panel.SetVoiceLanguageID(outside);
        EXPECT_EQ(panel.GetNumButtons(), 0) << outside;
        EXPECT_EQ(panel.getNumChildComponents(), 0) << outside;
    }
}

TEST(PhonemePanel, RowsOfTwelveFortyPixelsHigh) {
    const struct {
        // A started row counts in full: 13 buttons need two rows, so 80, and 47 need four, so 160.
        int buttons, height;
    } cases[] = {{0, 0}, {1, 40}, {12, 40}, {13, 80}, {24, 80}, {25, 120}, {47, 160}};
    for (const auto& c : cases) EXPECT_EQ(PhonemePanel::RequiredHeight(c.buttons), c.height) << c.buttons;
    PhonemePanel panel;
    panel.SetVoiceLanguageID(SingerConstants::en_US);
    EXPECT_EQ(panel.GetRequiredHeight(), 160);
}

TEST(PhonemePanel, TheTwelveColumnsAreCentredAndCutWhenNarrow) {
    const struct {
        // Twelve columns of 40 take 480, and the first starts at half of what is left: (600 - 480)
        // / 2 = 60. A narrow panel gives a negative start, which cuts both sides alike. Odd
        // remainders round towards zero: 481 gives 0 and 401 gives -39.
        int width, firstX;
    } cases[] = {{600, 60}, {400, -40}, {480, 0}, {481, 0}, {401, -39}};
    PhonemePanel panel;
    panel.SetVoiceLanguageID(SingerConstants::en_US);
    for (const auto& c : cases) {
        panel.setSize(c.width, 160);
        EXPECT_EQ(panel.GetButton(0)->getBounds(), juce::Rectangle<int>(c.firstX, 0, 40, 40)) << c.width;
        EXPECT_EQ(panel.GetButton(11)->getBounds(), juce::Rectangle<int>(c.firstX + 440, 0, 40, 40)) << c.width;
        EXPECT_EQ(panel.GetButton(12)->getBounds(), juce::Rectangle<int>(c.firstX, 40, 40, 40)) << c.width;
        // Button 46 is 3 * 12 + 10, hence column 10 of the fourth row.
        EXPECT_EQ(panel.GetButton(46)->getBounds(), juce::Rectangle<int>(c.firstX + 10 * 40, 120, 40, 40)) << c.width;
    }
}

TEST(PhonemePanel, RebuildingLeavesOneSetOfButtons) {
    PhonemePanel panel;
    // The size is set first and not again, so the buttons have to be placed by the change of
    // language itself.
    panel.setSize(600, 200);
    panel.SetVoiceLanguageID(SingerConstants::zh_CN);
    const juce::StringArray first = ButtonTexts(panel);
    panel.SetVoiceLanguageID(SingerConstants::zh_CN);
    EXPECT_EQ(ButtonTexts(panel), first);
    EXPECT_EQ(panel.getNumChildComponents(), first.size());
    EXPECT_EQ(panel.GetButton(0)->getX(), 60);  // laid out again at once
}

TEST(PhonemePanel, AClickSendsTheButtonTextOnceAndKeepsTheFocusWhereItWas) {
    for (const bool dark : {true, false}) {
        TestWindow window(640, 220, dark);
        juce::TextEditor field;
        PhonemePanel panel;
        window.addAndMakeVisible(field);
        window.addAndMakeVisible(panel);
        field.setBounds(20, 10, 200, 24);
        panel.setBounds(20, 50, 600, 160);
        panel.SetVoiceLanguageID(SingerConstants::en_US);
        ActionCollector collector;
        panel.addActionListener(&collector);
        // The field must own the focus before the clicks, or the check after them would prove
        // nothing.
        field.grabKeyboardFocus();
        TestWindow::Pump();

        const juce::StringArray texts = ButtonTexts(panel);
        // One phoneme and one suffix mark, as both kinds must send their text.
        for (const juce::String text : {"ch", "~"}) {
            collector.messages.clear();
            window.Click(*panel.GetButton(texts.indexOf(text)));
            TestWindow::PumpUntil([&] { return !collector.messages.isEmpty(); });
            // Gives a message sent twice the time to arrive before the list is compared.
            TestWindow::Pump();
            EXPECT_EQ(collector.messages, juce::StringArray(text)) << text;
            EXPECT_TRUE(field.hasKeyboardFocus(true)) << text;
        }
        EXPECT_EQ(panel.getTitle(), "Phoneme");
        auto* handler = panel.getAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::group);
        // Keeps the hover look of a button out of the picture.
        window.MouseAway();
        TestWindow::Pump();
        EXPECT_TRUE(SaveScreenshot(window.Snapshot(), dark ? "phoneme_panel_dark" : "phoneme_panel_light"));
        // The collector is destroyed before the panel, which must not be left with a pointer to
        // it.
        panel.removeActionListener(&collector);
    }
}

}  // namespace cantelo
