/*
 * Edits several notes at once through private copies. The constructor fills the controls with what
 * the copies share; each control's callback then writes its value into the copies and ends in
 * CommitNotes, which sends them with their indices to the track in one call. The remembered lyric
 * and phoneme texts tell an edit from an editor that was merely left. Flag buttons are paired with
 * their note properties by position, so those lists must stay in step.
 */
#include "app/marks/MultipleNotePropertyContent.h"

#include "app/common/CommonUtilities.h"
#include "app/common/Config.h"
#include "app/common/LanguageConstants.h"
#include "app/common/LyricNotation.h"
#include "app/common/ScoreIds.h"
#include "app/document/MusicalNames.h"
#include "app/document/Score.h"
#include "app/document/ExpressionSymbols.h"
#include "app/editorbase/StatusBar.h"
#include "app/lyrics/DoReMiLyrics.h"
#include "app/editorstate/NoteEntry.h"
#include "app/lyrics/PhonemeInventories.h"
#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

namespace {

// The bottom of the expression heading, which sits at 255 and is 20 high. The constructor adds the
// room for the expression buttons to it.
constexpr int kBaseHeight = 275;
constexpr int kRowHeight = 20;
constexpr int kButtonPitch = 25;
constexpr int kButtonWidth = 90;
constexpr int kSecondColumnX = 120;
constexpr int kExpressionColumnPitch = 110;
constexpr int kNotesPerOctave = 12;
constexpr float kTextHeight = 15.0f;
constexpr float kWritingSystemHeight = 13.0f;
constexpr const char* kPhonemeCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890|,*~";
constexpr const char* kInvalidExpressionTip =
    NEEDS_TRANS("This singing expression is invalid for the currently selected voice library.");
// Indexed like attributeButtons, so the order must match attributeProperties in the constructor
// and attributeSpots in resized.
const std::array<const char*, MultipleNotePropertyContent::kNumAttributes> kAttributeNames{
    NEEDS_TRANS("Accent"), NEEDS_TRANS("Staccato"), NEEDS_TRANS("Breath"), NEEDS_TRANS("Slur start"),
    NEEDS_TRANS("Slur end")};

juce::String LyricPartOf(const juce::ValueTree& note) {
    return SingerConstants::GetLyricPart(note[ScoreIds::Lyric].toString());
}

juce::String PhonemeTextOf(const juce::ValueTree& note) {
    bool userSet = false;
    return GetNotePhonemes(note, userSet);
}

// The text every note gives, or empty when two differ.
template <typename TextOf>
juce::String CommonText(const std::vector<juce::ValueTree>& notes, TextOf textOf, bool& agree) {
    // Needs at least one note; the constructor returns early on an empty list before it gets here.
    // The separate agree flag tells a shared empty text from texts that differ, as both return an
    // empty string.
    const juce::String first = textOf(notes.front());
    agree = std::all_of(notes.begin(), notes.end(), [&](const juce::ValueTree& n) { return textOf(n) == first; });
    return agree ? first : juce::String();
}

}  // namespace

MultipleNotePropertyContent::MultipleNotePropertyContent(NWSingerWrapper& track_,
                                                         const std::vector<juce::ValueTree>& notes_,
                                                         const std::vector<int>& indices_,
                                                         const std::vector<SpecialSymbolInformation>& expressions_)
    : track(track_), indices(indices_), expressions(expressions_) {
    // Leaves notes empty and languageBox null, even if only the indices were missing. The layout
    // and text methods check for this, and the commit methods stop at AllCopiesValid.
    if (notes_.empty() || indices_.empty()) return;
    // A ValueTree shares its data when it is copied plainly, so without createCopy the edits below
    // would reach the caller's notes before the track had a say.
    for (const auto& note : notes_) notes.push_back(note.createCopy());

    attributeProperties = {ScoreIds::Accent, ScoreIds::Staccato, ScoreIds::Breath, ScoreIds::SlurStart,
                           ScoreIds::SlurStop};
    for (size_t i = 0; i < attributeButtons.size(); ++i) attributeButtons[i].setName(kAttributeNames[i]);

    for (const auto& [identifier, displayName] : SpecialSymbolTable) {
        const bool supported = IsSupported(identifier);
        const auto state = GetFlagState(notes, identifier);
        // An expression the voice lacks is still offered when at least one note carries it, in red
        // and with a tooltip, so that it can be taken off.
        if (!supported && state == TriStateToggleButton::Off) continue;
        auto button = std::make_unique<TriStateToggleButton>();
        button->setName(displayName);
        button->SetState(state, false);
        button->onStateChanged = [this] { ApplySingingExpressions(); };
        if (!supported) {
            button->setColour(juce::ToggleButton::textColourId, juce::Colours::red);
            button->setTooltip(TRANS(kInvalidExpressionTip));
        }
        // Both lists grow together, after the skip above, so index i means the same expression in
        // each. ApplyFlags and SetTexts depend on it.
        expressionProperties.push_back(identifier);
        expressionButtons.push_back(std::move(button));
    }

    BuildPitchBox();

    const auto defaultLanguage = static_cast<SingerConstants::VoiceLanguageID>(DefaultLanguageID());
    languageBox = std::make_unique<NoteLanguageComboBox>(notes, track.GetVoiceLanguages(), defaultLanguage);
    languageBox->onLanguageChosen = [this](std::uint64_t code, TriStatePopupMenuComponent::State state) {
        ChangeLanguage(code, state);
    };

    writingSystem.setFont(juce::Font(kWritingSystemHeight));
    writingSystem.setJustificationType(juce::Justification::topLeft);

    bool agree = false;
    for (auto* editor : {&lyricEditor, &phonemeEditor}) {
        editor->setFont(juce::Font(kTextHeight));
        editor->setMultiLine(false);
    }
    // Empty when the notes differ. CommitLyric then treats an editor left empty as no edit, so the
    // differing lyrics survive a visit to the field.
    rememberedLyric = CommonText(notes, LyricPartOf, agree);
    lyricEditor.setText(rememberedLyric, false);
    lyricEditor.onReturnKey = [this] { CommitLyric(); };
    lyricEditor.onFocusLost = [this] { CommitLyric(); };

    // The 0 sets no limit on the length; just the characters are restricted.
    phonemeEditor.setInputRestrictions(0, kPhonemeCharacters);
    const juce::String phonemes = CommonText(notes, PhonemeTextOf, agree);
    phonemeEditor.setText(phonemes, false);
    if (agree) rememberedPhonemes = phonemes;
    phonemeEditor.onReturnKey = [this] { CommitPhonemes(); };
    phonemeEditor.onFocusLost = [this] { CommitPhonemes(); };

    for (size_t i = 0; i < attributeButtons.size(); ++i) {
        attributeButtons[i].SetState(GetFlagState(notes, attributeProperties[i]), false);
        attributeButtons[i].onStateChanged = [this] { ApplyAttributes(); };
    }

    for (auto* child : std::initializer_list<juce::Component*>{
             &soundHeading, &pitchLabel, &languageLabel, &writingSystem, &lyricLabel, &phonemeLabel, &attributeHeading,
             &expressionHeading, &pitchBox, languageBox.get(), &lyricEditor, &phonemeEditor})
        addAndMakeVisible(child);
    for (auto& button : attributeButtons) addAndMakeVisible(button);
    for (auto& button : expressionButtons) addAndMakeVisible(*button);
    expressionHeading.setVisible(!expressionButtons.empty());

    // Comes after the language box and the expression buttons exist, since it reads the chosen
    // language from one and renames the others.
    SetTexts();
    const int numExpressions = static_cast<int>(expressionButtons.size());
    // Two buttons share a row, and the added 1 gives an odd last button its own. Three expressions
    // add 25 * 4 / 2 = 50, making 325, exactly where the second row ends (305 + 20). Setting the
    // size last lets the resulting resized call find all the children in place.
    setSize(kWidth, kBaseHeight + (kButtonPitch * (numExpressions + 1)) / 2);
}

// A focused editor can lose focus while it is being torn down. Without this its callback would
// commit through an object that is already partly destroyed.
MultipleNotePropertyContent::~MultipleNotePropertyContent() {
    lyricEditor.onFocusLost = nullptr;
    phonemeEditor.onFocusLost = nullptr;
}

// Counts whether the property is present, not what it holds: a flag stored as false would still
// read as set. ApplyFlags therefore removes a property to switch it off. An empty list gives Off.
TriStateToggleButton::State MultipleNotePropertyContent::GetFlagState(const std::vector<juce::ValueTree>& notes,
                                                                      const juce::Identifier& property) {
    const auto count = std::count_if(notes.begin(), notes.end(),
                                     [&](const juce::ValueTree& note) { return note.hasProperty(property); });
    if (count == 0) return TriStateToggleButton::Off;
    return static_cast<size_t>(count) == notes.size() ? TriStateToggleButton::On : TriStateToggleButton::Mixed;
}

// Note 60 with a middleC of 1 gives the first pitch class name followed by 60 / 12 - 1 = 4. The
// setting moves the shown octave only; ChangePitch stores the plain quotient.
juce::String MultipleNotePropertyContent::MakePitchName(int noteNumber, int middleC) {
    return PitchClassNames[noteNumber % kNotesPerOctave] + juce::String(noteNumber / kNotesPerOctave - middleC);
}

void MultipleNotePropertyContent::BuildPitchBox() {
    const int middleC = Config::GetInstance().GetDisplayMiddleC();
    // The note number itself is the item id, which works because the range starts above 0, the id
    // a combo box uses for no selection.
    for (int n = kHighestPitch; n >= kLowestPitch; --n) {
        pitchBox.addItem(MakePitchName(n, middleC), n);
        // Breaks after the lowest pitch of an octave, so each octave has its own column. The first
        // holds 103 down to 96, the next 95 down to 84.
        if (n % kNotesPerOctave == 0) pitchBox.getRootMenu()->addColumnBreak();
    }
    const int first = CommonUtilities::GetNoteNumber(notes.front());
    const bool same = std::all_of(notes.begin(), notes.end(), [first](const juce::ValueTree& note) {
        return CommonUtilities::GetNoteNumber(note) == first;
    });
    // Notes of different pitch select id 0 and leave the box blank. The callback is attached
    // afterwards, so filling the box cannot start an edit.
    pitchBox.setSelectedId(same ? first : 0, juce::dontSendNotification);
    pitchBox.onChange = [this] { ChangePitch(); };
}

// The match goes by display name, so the name found for the identifier must equal the one in the
// voice's list exactly.
bool MultipleNotePropertyContent::IsSupported(const juce::Identifier& expression) const {
    const juce::String name = FindSpecialSymbolName(expression);
    return std::any_of(expressions.begin(), expressions.end(),
                       [&](const SpecialSymbolInformation& info) { return info.displayName == name; });
}

// A negative result stands for no default language; ChangeLanguage tests for it.
int MultipleNotePropertyContent::DefaultLanguageID() const {
    return SingerConstants::LanguageIDFromNoteLanguage(static_cast<int>(track.GetDefaultNoteLanguage()), -1);
}

// False for an empty list too, although all_of alone would be true there. That makes the commit
// methods do nothing in a content built without notes.
bool MultipleNotePropertyContent::AllCopiesValid() const {
    return !notes.empty() &&
           std::all_of(notes.begin(), notes.end(), [](const juce::ValueTree& note) { return note.isValid(); });
}

bool MultipleNotePropertyContent::CommitNotes() {
    if (onBeforeChange) onBeforeChange();
    // The two lists are passed side by side, so the copies must keep the order in which the
    // indices were given.
    if (track.ChangeNotes(indices, notes)) return true;
    StatusBarContainer::Show(this, StatusBar::Kind::Failure, TRANS("Failed to change notes."));
    return false;
}

void MultipleNotePropertyContent::ChangePitch() {
    const int n = pitchBox.getSelectedId();
    // Id 0 means that no pitch is chosen, as when the notes differ; writing it would set a pitch
    // nobody picked.
    if (n == 0 || !AllCopiesValid()) return;
    const bool adjustLyrics = Config::GetInstance().GetAdjustLyrics();
    for (auto& note : notes) {
        // Splits the note number into step and octave: 64 becomes step 4 and octave 5, and 5 * 12
        // + 4 gives 64 again.
        note.setProperty(ScoreIds::PitchStep, n % kNotesPerOctave, nullptr);
        note.setProperty(ScoreIds::PitchOctave, n / kNotesPerOctave, nullptr);
        // Follows the two pitch properties so that the lyric step is handed a note that already
        // has its new pitch. The key track is passed along, and the adjustLyrics setting is read
        // once so that all the notes are treated alike.
        ApplyDoReMiLyric(note, static_cast<int>(note[ScoreIds::NoteLanguage]), DefaultLanguageID(),
                         *track.GetScore().keyTrack, adjustLyrics);
    }
    CommitNotes();
}

void MultipleNotePropertyContent::ChangeLanguage(std::uint64_t code, int state) {
    // Mixed is no choice that could be written to all the notes, so it changes nothing.
    if (state == TriStatePopupMenuComponent::Mixed || !AllCopiesValid()) return;
    int newCode = static_cast<int>(code);
    if (state == TriStatePopupMenuComponent::Off) {
        const int id = DefaultLanguageID();
        // Switching a language off returns the notes to the default one. The stored code is one
        // above the language id, so id 2 is written as 3, and 0 is written when there is no
        // default.
        newCode = id >= 0 ? id + 1 : 0;
    }
    const bool adjustLyrics = Config::GetInstance().GetAdjustLyrics();
    for (auto& note : notes) {
        note.setProperty(ScoreIds::NoteLanguage, newCode, nullptr);
        ApplyDoReMiLyric(note, newCode, DefaultLanguageID(), *track.GetScore().keyTrack, adjustLyrics);
    }
    CommitNotes();
}

void MultipleNotePropertyContent::CommitLyric() {
    if (!AllCopiesValid()) return;
    // Removes plain spaces and the ideographic space U+3000 before comparing, so adding nothing
    // but spaces does not count as an edit.
    const juce::String text =
        lyricEditor.getText().removeCharacters(juce::String(" ") + juce::String::charToString(0x3000));
    // An emptied field is put back rather than committed, so a lyric cannot be deleted here.
    if (text == rememberedLyric || text.isEmpty()) {
        lyricEditor.setText(rememberedLyric, false);
        return;
    }
    lyricEditor.setText(text, false);
    for (auto& note : notes) {
        // DoReMi and PastAnalyzedPhoneme were stored beside the old lyric and are dropped with it,
        // so neither outlasts the text it belonged to.
        note.removeProperty(ScoreIds::DoReMi, nullptr);
        note.setProperty(ScoreIds::Lyric, text, nullptr);
        note.removeProperty(ScoreIds::PastAnalyzedPhoneme, nullptr);
    }
    CommitNotes();
}

void MultipleNotePropertyContent::CommitPhonemes() {
    if (!AllCopiesValid()) return;
    const juce::String text = phonemeEditor.getText();
    // Checks the text against every note's own analyzed language before any copy is changed. One
    // note that rejects it restores the remembered phonemes for all, so the notes are never left
    // half edited.
    for (const auto& note : notes) {
        const int language =
            SingerConstants::LanguageIDFromNoteLanguage(note[ScoreIds::AnalyzedNoteLanguage], DefaultLanguageID());
        if (!SingerConstants::IsValidPhonemes(text, static_cast<SingerConstants::VoiceLanguageID>(language))) {
            phonemeEditor.setText(rememberedPhonemes, false);
            return;
        }
    }
    if (text == rememberedPhonemes || text.isEmpty()) {
        phonemeEditor.setText(rememberedPhonemes, false);
        return;
    }
    for (auto& note : notes) {
        note.removeProperty(ScoreIds::DoReMi, nullptr);
        // Each note keeps its own lyric part and takes only the phonemes from the editor. Notes
        // with different lyrics thus stay different.
        note.setProperty(ScoreIds::Lyric, SingerConstants::MakeLyricWithPhonemes(LyricPartOf(note), text), nullptr);
    }
    CommitNotes();
}

// Writes out the state of all the given buttons, not just the one clicked. Buttons and properties
// must have the same length and order.
void MultipleNotePropertyContent::ApplyFlags(const std::vector<TriStateToggleButton*>& buttons,
                                             const std::vector<juce::Identifier>& properties) {
    if (!AllCopiesValid()) return;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const auto state = buttons[i]->GetState();
        // A mixed button leaves its property alone, so changing one flag does not level the others
        // the notes differ on.
        if (state == TriStateToggleButton::Mixed) continue;
        for (auto& note : notes) {
            if (state == TriStateToggleButton::On)
                note.setProperty(properties[i], true, nullptr);
            else
                note.removeProperty(properties[i], nullptr);
        }
    }
    // Stands outside the loops so that one click makes one change to the track, however many flags
    // and notes it covers.
    CommitNotes();
}

void MultipleNotePropertyContent::ApplyAttributes() {
    std::vector<TriStateToggleButton*> buttons;
    for (auto& button : attributeButtons) buttons.push_back(&button);
    ApplyFlags(buttons, attributeProperties);
}

void MultipleNotePropertyContent::ApplySingingExpressions() {
    std::vector<TriStateToggleButton*> buttons;
    for (auto& button : expressionButtons) buttons.push_back(button.get());
    ApplyFlags(buttons, expressionProperties);
}

void MultipleNotePropertyContent::SetTexts() {
    const std::array<std::pair<juce::Label*, const char*>, 7> rows{
        {{&soundHeading, NEEDS_TRANS("Sound")},
         {&pitchLabel, NEEDS_TRANS("Pitch")},
         {&languageLabel, NEEDS_TRANS("Language")},
         {&lyricLabel, NEEDS_TRANS("Lyric")},
         {&phonemeLabel, NEEDS_TRANS("Phoneme")},
         {&attributeHeading, NEEDS_TRANS("Attribute")},
         {&expressionHeading, NEEDS_TRANS("Singing Expression")}}};
    for (const auto& [label, text] : rows) label->setText(TRANS(text), juce::dontSendNotification);

    // Stays 0 unless an item is fully on, so notes in different languages show the writing system
    // name for code 0.
    std::uint64_t shownCode = 0;
    if (languageBox != nullptr)
        for (const auto& item : languageBox->GetLanguageItems())
            if (item.state == TriStatePopupMenuComponent::On) shownCode = item.languageCode;
    writingSystem.setText(TRANS(SingerConstants::GetWritingSystemName(static_cast<int>(shownCode))),
                          juce::dontSendNotification);

    for (size_t i = 0; i < expressionButtons.size(); ++i) {
        expressionButtons[i]->setName(FindSpecialSymbolName(expressionProperties[i]));
        if (!IsSupported(expressionProperties[i])) expressionButtons[i]->setTooltip(TRANS(kInvalidExpressionTip));
    }
    const juce::Colour text = findColour(juce::Label::textColourId);
    for (auto* editor : {&lyricEditor, &phonemeEditor}) {
        editor->setColour(juce::TextEditor::textColourId, text);
        // In a JUCE text editor setColour affects text entered later; what is already there keeps
        // its old colour unless it is recoloured like this.
        editor->applyColourToAllText(text);
    }
    // Must follow the loop that sets the labels, since their translated text is what gets copied.
    CopyLabelTextToComponent(pitchBox, pitchLabel);
    CopyLabelTextToComponent(lyricEditor, lyricLabel);
    CopyLabelTextToComponent(phonemeEditor, phonemeLabel);
    if (languageBox != nullptr) CopyLabelTextToComponent(*languageBox, languageLabel);
}

void MultipleNotePropertyContent::lookAndFeelChanged() {
    if (notes.empty()) return;
    SetTexts();
    // New texts can have new widths, and resized is where the toggle buttons are fitted to theirs.
    resized();
}

void MultipleNotePropertyContent::resized() {
    if (notes.empty()) return;
    const int w = getWidth();
    const int a = juce::jmax(w - 10, 0);
    const int bottom = juce::jmax(getHeight() - 5, 5);
    // Rows keep their places; a content lower than built gives the last ones less height.
    const auto place = [bottom](juce::Component& c, int x, int y, int width, int height) {
        // At a height of 200 bottom is 195: a row at 180 keeps 15 of its 20 pixels and one at 205
        // gets none.
        c.setBounds(x, y, juce::jmax(0, width), juce::jlimit(0, height, bottom - y));
    };
    const int labelWidth = juce::jmin(a - 5, 80);
    // At the built width of 270, a is 260 and this gives 170, so the controls run from 90 to 260.
    const int controlWidth = (a - 5) - 80 - 5;
    place(soundHeading, 5, 5, a, kRowHeight);
    place(pitchLabel, 10, 30, labelWidth, kRowHeight);
    place(pitchBox, 90, 30, controlWidth, kRowHeight);
    place(languageLabel, 10, 55, labelWidth, kRowHeight);
    if (languageBox != nullptr) place(*languageBox, 90, 55, controlWidth, kRowHeight);
    place(writingSystem, 90, 75, controlWidth, kRowHeight);
    place(lyricLabel, 10, 100, labelWidth, kRowHeight);
    place(lyricEditor, 90, 100, controlWidth, kRowHeight);
    place(phonemeLabel, 10, 125, labelWidth, kRowHeight);
    place(phonemeEditor, 90, 125, controlWidth, kRowHeight);
    place(attributeHeading, 5, 155, a, kRowHeight);
    const std::array<juce::Point<int>, kNumAttributes> attributeSpots{
        {{10, 180}, {kSecondColumnX, 180}, {10, 205}, {10, 230}, {kSecondColumnX, 230}}};
    for (size_t i = 0; i < attributeButtons.size(); ++i) {
        const auto spot = attributeSpots[i];
        place(attributeButtons[i], spot.x, spot.y, spot.x == 10 ? kButtonWidth : w - 125, kRowHeight);
        // The width given by place is a starting value; the button then fits itself to its text.
        attributeButtons[i].ChangeWidthToFitText();
    }
    place(expressionHeading, 5, 255, a, kRowHeight);
    for (size_t i = 0; i < expressionButtons.size(); ++i) {
        // Fills row by row, left before right: button 3 goes to column 1 of row 1, at x 120 and y
        // 305.
        const int col = static_cast<int>(i % 2);
        const int row = static_cast<int>(i / 2);
        place(*expressionButtons[i], 10 + col * kExpressionColumnPitch, 280 + row * kButtonPitch, kButtonWidth,
              kRowHeight);
        expressionButtons[i]->ChangeWidthToFitText();
    }
}

}  // namespace cantelo
