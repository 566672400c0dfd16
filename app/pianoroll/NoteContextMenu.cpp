/*
 * Builds the note area's popup menu from a Context snapshot and opens it. Build asks IsGeneralMenu
 * which of two menus applies; the note menu then starts with items for either the whole selection
 * or the single note that was hit. Command items are tied to the command manager, while flag, slur
 * and language items hold copies of the Edits callbacks. Those copies matter because Show opens
 * the menu asynchronously, and a choice arrives after Build and Show have returned.
 */
#include "app/pianoroll/NoteContextMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <map>

#include "app/common/LanguageConstants.h"
#include "app/common/ScoreIds.h"
#include "app/document/ExpressionSymbols.h"
#include "app/editorstate/SelectedNoteInfo.h"
#include "app/widgets/TriStatePopupMenuComponent.h"

namespace cantelo {

namespace NoteContextMenu {

using namespace SongEditorCommandIDs;

namespace {

using State = TriStatePopupMenuComponent::State;

// Built once, on the first call. The names are untranslated; AddCommand translates them when it
// makes an item.
const std::map<int, const char*>& ShortNames() {
    static const std::map<int, const char*> names{
        {SetSlur, "Set Slur"},
        {BatchLyricEntry, "Batch lyric entry"},
        {Quantize, "Quantize"},
        {Property, "Property"},
        {InsertMeasure, "Insert Measure"},
        {InsertMeasures, "Insert Measures"},
        {EditScore, "Edit Score"},
        {EditTiming, "Edit Timing"},
        {EditVolume, "Edit Volume"},
        {EditPitch, "Edit Pitch"},
        {EditVibrato, "Edit Vibrato"},
        {EditAlphaDetails, "Edit Alpha Details"},
        {EditHuskiness, "Edit Huskiness"},
        {SelectionTool, "Selection Tool"},
        {BulkSelectionTool, "Bulk Selection Tool"},
        {DrawTool, "Draw Tool"},
        {LineTool, "Line Tool"},
        {EraserTool, "Eraser Tool"},
        {SplitAndJoinTool, "Split and Join Tool"},
        {UnsetSlur, "Unset Slur"},
        {PasteOnlyLyrics, "Paste only Lyrics"},
        {DeleteMeasure, "Delete Measure"},
        {DeleteMeasures, "Delete Measures"},
        {ResetPhoneme, "Reset phoneme"},
        {Delete, "Delete"},
        {Cut, "Cut"},
        {Copy, "Copy"},
        {Paste, "Paste"},
        {SelectAll, "Select All"},
    };
    return names;
}

void AddCommand(juce::PopupMenu& menu, const Context& context, int commandId) {
    juce::PopupMenu::Item item;
    item.itemID = commandId;
    item.commandManager = context.commandManager;
    // The fallback name, replaced below when the command manager knows the command.
    juce::String name = ShortNameOf(commandId);
    if (context.commandManager != nullptr)
        if (const juce::ApplicationCommandInfo* info = context.commandManager->getCommandForID(commandId)) {
            name = info->shortName;
            // Works on a copy because getTargetForCommand fills in the command's current state,
            // and the registered info is const.
            juce::ApplicationCommandInfo current(*info);
            if (juce::ApplicationCommandTarget* target =
                    context.commandManager->getTargetForCommand(commandId, current)) {
                juce::ignoreUnused(target);
                // The enabled and ticked states come from the refreshed flags, so the item shows
                // the command as its target reports it now.
                item.isEnabled = (current.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
                item.isTicked = (current.flags & juce::ApplicationCommandInfo::isTicked) != 0;
            } else {
                // A registered command that no target handles is shown but greyed out. With no
                // manager, or for a command it does not know, the item keeps its default enabled
                // state.
                item.isEnabled = false;
            }
        }
    item.text = TRANS(name);
    menu.addItem(std::move(item));
}

void AddCommands(juce::PopupMenu& menu, const Context& context, std::initializer_list<int> commandIds) {
    for (const int id : commandIds) AddCommand(menu, context, id);
}

juce::PopupMenu MeasureMenu(const Context& context) {
    juce::PopupMenu measure;
    AddCommands(measure, context, {InsertMeasure, InsertMeasures, DeleteMeasure, DeleteMeasures});
    return measure;
}

// Strict test: the property must be stored as a boolean and be true. A missing property gives
// false.
bool HasFlag(const juce::ValueTree& note, const juce::Identifier& flag) {
    const juce::var& value = note[flag];
    return value.isBool() && static_cast<bool>(value);
}

// Looser than HasFlag: the value is converted, so a stored number 1 also counts as set.
bool FlagValue(const juce::ValueTree& note, const juce::Identifier& flag) {
    return static_cast<bool>(note.getProperty(flag, false));
}

std::int64_t LanguageOf(const juce::ValueTree& note) {
    // A note without a language reads as 0, which matches no row, since the language menus count
    // from 1.
    return static_cast<std::int64_t>(static_cast<juce::int64>(note.getProperty(ScoreIds::NoteLanguage, 0)));
}

// Folds a test over the notes into one tri-state value: one hit among three notes gives Mixed,
// three hits give On. An empty list gives Off.
template <typename Test>
State StateOver(const std::vector<juce::ValueTree>& notes, Test test) {
    bool any = false;
    bool all = true;
    for (const juce::ValueTree& note : notes) {
        const bool has = test(note);
        any = any || has;
        all = all && has;
    }
    if (!any) return State::Off;
    return all ? State::On : State::Mixed;
}

bool SupportsLanguage(const Context& context, std::int64_t code) {
    // Without a list from the voice, only the note-language code derived from the voice's own
    // language passes.
    if (context.supportedLanguages.empty())
        return code == SingerConstants::NoteLanguageFromLanguageID(
                           static_cast<SingerConstants::VoiceLanguageID>(context.voiceLanguage), 0);
    return std::find(context.supportedLanguages.begin(), context.supportedLanguages.end(), code) !=
           context.supportedLanguages.end();
}

// The selected notes' indices in entry order, and their trees.
std::vector<int> SelectedIndices(const Context& context) {
    std::vector<int> indices;
    if (context.selection == nullptr || context.entries == nullptr) return indices;
    // Indices outside the entries are dropped here, so NotesAt can index without a check of its
    // own.
    for (const int index : context.selection->GetSelectedIndices())
        if (index >= 0 && index < static_cast<int>(context.entries->size())) indices.push_back(index);
    // The order matters to AddMultiNoteItems, which takes the first and last notes as the ends of
    // a slur.
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Needs non-null entries and indices already checked, as SelectedIndices delivers them.
std::vector<juce::ValueTree> NotesAt(const Context& context, const std::vector<int>& indices) {
    std::vector<juce::ValueTree> notes;
    for (const int index : indices) notes.push_back((*context.entries)[static_cast<size_t>(index)].note);
    return notes;
}

// NEEDS_TRANS only marks the names for translation; TRANS is applied where the items are made. The
// order must match the flags in ArticulationFlag, as both are read with the same index.
constexpr const char* kArticulations[] = {NEEDS_TRANS("Accent"), NEEDS_TRANS("Staccato"), NEEDS_TRANS("Breath")};
const juce::Identifier& ArticulationFlag(int i) {
    static const juce::Identifier flags[] = {ScoreIds::Accent, ScoreIds::Staccato, ScoreIds::Breath};
    return flags[i];
}

juce::PopupMenu::Item FlagItem(const juce::String& text, State state, const juce::Identifier& flag,
                               const Edits& edits) {
    // The callback and the flag are captured by value, so the item stays usable after edits has
    // gone out of scope.
    auto setFlag = edits.setFlagOnSelection;
    return TriStatePopupMenuComponent::MakeItem(text, state, false, [setFlag, flag](State chosen) {
        // Any choice other than On clears the flag on the selection.
        if (setFlag) setFlag(flag, chosen == State::On);
    });
}

void AddMultiNoteItems(juce::PopupMenu& menu, const Context& context, const Edits& edits,
                       const std::vector<juce::ValueTree>& selected) {
    // Looks only at the two end notes, so marks on notes between them do not affect whether the
    // menu offers to set or unset. The list must not be empty; Build calls this with two or more
    // notes.
    const bool slurred = HasFlag(selected.front(), ScoreIds::SlurStart) && HasFlag(selected.back(), ScoreIds::SlurStop);
    AddCommand(menu, context, slurred ? UnsetSlur : SetSlur);
    menu.addSeparator();

    juce::PopupMenu articulation;
    for (int i = 0; i < 3; ++i) {
        const juce::Identifier& flag = ArticulationFlag(i);
        articulation.addItem(FlagItem(TRANS(kArticulations[i]),
                                      StateOver(selected, [&](const juce::ValueTree& n) { return FlagValue(n, flag); }),
                                      flag, edits));
    }
    menu.addSubMenu(TRANS("Articulation"), articulation);

    juce::PopupMenu expression;
    for (const auto& [flag, name] : SpecialSymbolTable) {
        // A structured binding is named through an init-capture: clang captures none.
        const State state =
            StateOver(selected, [&symbol = flag](const juce::ValueTree& n) { return FlagValue(n, symbol); });
        const bool supported = context.supportedExpressions.contains(name);
        // An expression the voice lacks still appears, in red, while at least one selected note
        // carries it, so it can be seen and cleared.
        if (state == State::Off && !supported) continue;
        juce::PopupMenu::Item item = FlagItem(TRANS(name), state, flag, edits);
        if (!supported) item.colour = juce::Colours::red;
        expression.addItem(std::move(item));
    }
    menu.addSubMenu(TRANS("Singing Expression"), expression);

    juce::PopupMenu language;
    const std::int64_t voiceCode = SingerConstants::NoteLanguageFromLanguageID(
        static_cast<SingerConstants::VoiceLanguageID>(context.voiceLanguage), 0);
    for (std::int64_t code = 1; code <= SingerConstants::kNumVoiceLanguages; ++code) {
        const State state = StateOver(selected, [&](const juce::ValueTree& n) { return LanguageOf(n) == code; });
        const bool supported = SupportsLanguage(context, code);
        if (!supported && state == State::Off) continue;
        auto setLanguage = edits.setLanguageOnSelection;
        juce::PopupMenu::Item item =
            TriStatePopupMenuComponent::MakeItem(TRANS(SingerConstants::GetLanguageName(static_cast<int>(code))), state,
                                                 true, [setLanguage, code, voiceCode](State chosen) {
                                                     if (setLanguage)
                                                         setLanguage(chosen == State::On ? code : voiceCode);
                                                 });
        // An unsupported language can be chosen only when all selected notes have it, which lets
        // it be switched off. If just some have it, the row is visible but disabled, so it cannot
        // spread to the rest.
        item.isEnabled = state == State::On || supported;
        if (!supported) item.colour = juce::Colours::red;
        language.addItem(std::move(item));
    }
    menu.addSubMenu(TRANS("Language"), language);
}

void AddSingleNoteItems(juce::PopupMenu& menu, const Context& context, const Edits& edits, int index) {
    // The state shown comes from the note that was hit, while the flag and language callbacks act
    // on the selection. Only the slur marks are addressed by index.
    const juce::ValueTree note = (*context.entries)[static_cast<size_t>(index)].note;
    // Local copies for the item actions to capture, since those run after this function has
    // returned.
    auto toggleSlur = edits.toggleSlurMark;
    auto setFlag = edits.setFlagOnSelection;
    auto setLanguage = edits.setLanguageOnSelection;

    const bool slurStart = HasFlag(note, ScoreIds::SlurStart);
    // The text and tick show the present state, and the callback toggles it; true addresses the
    // start mark and false the end mark.
    menu.addItem(slurStart ? TRANS("Clear slur start") : TRANS("Set slur start"), true, slurStart, [toggleSlur, index] {
        if (toggleSlur) toggleSlur(index, true);
    });
    const bool slurStop = HasFlag(note, ScoreIds::SlurStop);
    menu.addItem(slurStop ? TRANS("Clear slur end") : TRANS("Set slur end"), true, slurStop, [toggleSlur, index] {
        if (toggleSlur) toggleSlur(index, false);
    });
    menu.addSeparator();

    // Makes an item that inverts a flag. The state is read once, when the menu is built, and the
    // action sends its opposite: a flag that is set now is sent as false.
    const auto flipItem = [&](const juce::String& text, const juce::Identifier& flag) {
        const bool has = HasFlag(note, flag);
        juce::PopupMenu::Item item(text);
        item.isTicked = has;
        item.action = [setFlag, flag, has] {
            if (setFlag) setFlag(flag, !has);
        };
        return item;
    };
    juce::PopupMenu articulation;
    for (int i = 0; i < 3; ++i) articulation.addItem(flipItem(TRANS(kArticulations[i]), ArticulationFlag(i)));
    menu.addSubMenu(TRANS("Articulation"), articulation);

    juce::PopupMenu expression;
    for (const auto& [flag, name] : SpecialSymbolTable) {
        const bool supported = context.supportedExpressions.contains(name);
        // Same rule as in the menu for several notes: an unsupported expression is listed only if
        // the note has it.
        if (!HasFlag(note, flag) && !supported) continue;
        juce::PopupMenu::Item item = flipItem(TRANS(name), flag);
        if (!supported) item.colour = juce::Colours::red;
        expression.addItem(std::move(item));
    }
    menu.addSubMenu(TRANS("Singing Expression"), expression);

    juce::PopupMenu language;
    const std::int64_t current = LanguageOf(note);
    for (std::int64_t code = 1; code <= SingerConstants::kNumVoiceLanguages; ++code) {
        const bool supported = SupportsLanguage(context, code);
        // The note's present language is listed even if the voice does not support it, so the menu
        // can show what is set.
        if (code != current && !supported) continue;
        juce::PopupMenu::Item item(TRANS(SingerConstants::GetLanguageName(static_cast<int>(code))));
        // Ticked and disabled, because choosing the present language again would change nothing. A
        // note whose language reads as 0 has no ticked row.
        if (code == current) {
            item.isTicked = true;
            item.isEnabled = false;
        }
        if (!supported) item.colour = juce::Colours::red;
        item.action = [setLanguage, code] {
            if (setLanguage) setLanguage(code);
        };
        language.addItem(std::move(item));
    }
    menu.addSubMenu(TRANS("Language"), language);
}

}  // namespace

juce::String ShortNameOf(int commandId) {
    const auto found = ShortNames().find(commandId);
    // An unknown id gives an empty string, not an error.
    return found != ShortNames().end() ? juce::String(found->second) : juce::String();
}

// Also serves as the bounds check for the note menu: when this is false, entries is set and
// hitIndex is a valid index, which Build relies on afterwards.
bool IsGeneralMenu(const Context& context) {
    return context.entries == nullptr || context.hitIndex < 0 ||
           context.hitIndex >= static_cast<int>(context.entries->size()) || context.hitPart != HitPart::Body;
}

juce::PopupMenu Build(const Context& context, const Edits& edits) {
    juce::PopupMenu menu;
    if (IsGeneralMenu(context)) {
        AddCommands(menu, context,
                    {SelectionTool, BulkSelectionTool, DrawTool, LineTool, EraserTool, SplitAndJoinTool});
        menu.addSeparator();
        juce::PopupMenu editMode;
        AddCommands(editMode, context,
                    {EditScore, EditTiming, EditVolume, EditPitch, EditVibrato, EditAlphaDetails, EditHuskiness});
        menu.addSubMenu(TRANS("Edit Mode"), editMode);
        menu.addSeparator();
        menu.addSubMenu(TRANS("Measure"), MeasureMenu(context));
        menu.addSeparator();
        AddCommands(menu, context, {Cut, Copy, Paste, Delete, SelectAll});
        menu.addSeparator();
        AddCommand(menu, context, BatchLyricEntry);
        return menu;
    }

    // Two or more valid selected notes bring the tri-state items. With one or none, the items
    // describe the note that was hit, selected or not.
    const std::vector<int> indices = SelectedIndices(context);
    if (indices.size() >= 2)
        AddMultiNoteItems(menu, context, edits, NotesAt(context, indices));
    else
        AddSingleNoteItems(menu, context, edits, context.hitIndex);

    menu.addSeparator();
    menu.addSubMenu(TRANS("Measure"), MeasureMenu(context));
    menu.addSeparator();
    AddCommand(menu, context, Quantize);
    menu.addSeparator();
    AddCommand(menu, context, ResetPhoneme);
    menu.addSeparator();
    // Unlike the general menu, this list includes PasteOnlyLyrics.
    AddCommands(menu, context, {Cut, Copy, Paste, PasteOnlyLyrics, Delete, SelectAll});
    menu.addSeparator();
    AddCommand(menu, context, BatchLyricEntry);
    menu.addSeparator();
    AddCommand(menu, context, Property);
    return menu;
}

void Show(juce::PopupMenu menu, juce::Component& noteArea, juce::Point<int> screenPosition, bool general) {
    // Null when the note area is not inside a plug-in editor; the menu then opens as a desktop
    // window of its own instead of inside a parent.
    auto* editor = noteArea.findParentComponentOfClass<juce::AudioProcessorEditor>();
    // The menu does not own the look-and-feel, so the note area's must stay alive while the menu
    // is open.
    menu.setLookAndFeel(&noteArea.getLookAndFeel());
    juce::PopupMenu::Options options = juce::PopupMenu::Options()
                                           .withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1})
                                           .withParentComponent(editor);
    // withTargetComponent resets the target area to the bounds of the whole component, so the
    // one-pixel area at the pointer has to be set again after it. In the other order the menu
    // would be placed against the note area's edges.
    if (general)
        options =
            options.withTargetComponent(&noteArea).withTargetScreenArea({screenPosition.x, screenPosition.y, 1, 1});
    // Returns at once, before anything is chosen; the choice reaches the items' own actions or the
    // command manager.
    menu.showMenuAsync(options);
}

}  // namespace NoteContextMenu

}  // namespace cantelo
