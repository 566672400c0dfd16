#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/editorstate/NoteEntry.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

class SelectedNoteInfo;

// The context menu of the piano roll's note area. Over empty roll space, a lyric
// area or a badge it offers the edit tools, edit modes, measure and clipboard
// commands; over a note it offers slurs, articulations, singing expressions and
// languages (tri-state over a selection of several notes) followed by the note
// commands. Command items go through the application's command manager; the other
// items act at once through the given note edits.
namespace NoteContextMenu {

// The short name of a command the menu shows, for when the command manager does
// not know it.
juce::String ShortNameOf(int commandId);

// Which part of a note the pointer is on.
enum class HitPart { None, Body, LyricArea, Badge };

// What the menu reads when it opens.
struct Context {
    int hitIndex = -1;  // the entry under the pointer, -1 for none
    HitPart hitPart = HitPart::None;
    const std::vector<NoteEntry>* entries = nullptr;
    const SelectedNoteInfo* selection = nullptr;
    // The display names of the singing expressions the voice offers.
    juce::StringArray supportedExpressions;
    // The note-language codes of the voice; when empty only the voice's own counts.
    std::vector<std::int64_t> supportedLanguages;
    int voiceLanguage = 0;
    juce::ApplicationCommandManager* commandManager = nullptr;
};

// The note edits the items make, each one undoable change.
struct Edits {
    // Sets (true) or clears a flag on every selected note.
    std::function<void(const juce::Identifier& flag, bool set)> setFlagOnSelection;
    // Gives every selected note the note-language code.
    std::function<void(std::int64_t code)> setLanguageOnSelection;
    // Toggles SlurStart (start) or SlurStop of the entry.
    std::function<void(int index, bool start)> toggleSlurMark;
};

// True when the general menu (not the note menu) answers a hit.
bool IsGeneralMenu(const Context& context);
juce::PopupMenu Build(const Context& context, const Edits& edits);
// Opens the menu at the pointer's screen position, inside the nearest plug-in
// editor of the note area; the general menu also targets the note area.
void Show(juce::PopupMenu menu, juce::Component& noteArea, juce::Point<int> screenPosition, bool general);

}  // namespace NoteContextMenu

}  // namespace cantelo
