// The main window as the program's command target and menu bar, and its key map.
#include "app/common/Config.h"
#include "app/host/HostCommandTable.h"
#include "app/common/KeyMapFile.h"
#include "app/host/MainComponent.h"
#include "app/host/MainWindow.h"
#include "app/pianoroll/NoteLabelSequence.h"
#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace {

// Climbs from the focused component through its parents, so focus on a child inside the note
// editor counts as well. With nothing focused the loop body does not run and the answer is false.
bool FocusIsInNoteEditor() {
    for (auto* component = juce::Component::getCurrentlyFocusedComponent(); component != nullptr;
         component = component->getParentComponent())
        if (dynamic_cast<NoteLabelSequence*>(component) != nullptr) return true;
    return false;
}

// Picks out the commands that getCommandInfo disables during playback. A command added to the
// table is not tied to the transport until it has a case here.
bool NeedsStoppedTransport(juce::CommandID id) {
    namespace Id = SongEditorCommandIDs;
    switch (id) {
        case Id::InsertMeasure:
        case Id::InsertMeasures:
        case Id::DeleteMeasure:
        case Id::DeleteMeasures:
        case Id::ResetPhoneme:
        case Id::ParseAsRomaji: return true;
        default: return false;
    }
}

// Runs after the static info has been filled in and overrides its description and active flag.
// Without a main component there is no undo manager to ask, so the plain word is shown disabled.
void SetUndoState(juce::ApplicationCommandInfo& info, MainComponent* main, bool redo) {
    const juce::String plain = redo ? "Redo" : "Undo";
    if (main == nullptr) {
        info.description = TRANS(plain);
        info.setActive(false);
        return;
    }
    juce::UndoManager& undo = main->GetAudioController().GetUndoManager();
    const juce::String name = redo ? undo.getRedoDescription() : undo.getUndoDescription();
    // An empty history and an unnamed transaction both give an empty description, so the name
    // can't tell whether there is something to undo. That is why the active state comes from
    // canUndo and canRedo.
    info.description = TRANS(name.isEmpty() ? plain : name);
    info.setActive(redo ? undo.canRedo() : undo.canUndo());
}

}  // namespace

juce::ApplicationCommandTarget* MainWindow::getNextCommandTarget() { return findFirstTargetParentComponent(); }

void MainWindow::getAllCommands(juce::Array<juce::CommandID>& commands) {
    for (const HostCommandTable::Command& row : HostCommandTable::All()) commands.add(row.id);
}

// Lays the changing state over the table's static info, so FillStaticInfo has to come first. An id
// the table does not know leaves info untouched. The branches exclude one another and the first
// match wins.
void MainWindow::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) {
    if (HostCommandTable::Find(id) == nullptr) return;
    HostCommandTable::FillStaticInfo(id, info);
    MainComponent* main = GetMainComponent();
    namespace Std = juce::StandardApplicationCommandIDs;
    if (id == Std::undo || id == Std::redo) {
        SetUndoState(info, main, id == Std::redo);
    } else if (HostCommandTable::IsHostCommand(id)) {
        info.setActive(true);
    } else if (NeedsStoppedTransport(id)) {
        info.setActive(main != nullptr && !main->IsPlaying());
    } else if (id == SongEditorCommandIDs::MoveEditingNoteToNext ||
               id == SongEditorCommandIDs::MoveEditingNoteToPrevious) {
        info.setActive(FocusIsInNoteEditor());
    } else if (main != nullptr && SongEditorCommandIDs::EditModeOfCommand(id) != 0) {
        info.setTicked(main->IsCurrentEditMode(SongEditorCommandIDs::EditModeOfCommand(id)));
    } else if (main != nullptr && SongEditorCommandIDs::EditToolOfCommand(id) >= 0) {
        // The two lookups mark "no match" differently: 0 for a mode but a negative number for a
        // tool. A command for tool 0 therefore still gets its tick.
        info.setTicked(main->IsCurrentEditTool(SongEditorCommandIDs::EditToolOfCommand(id)));
    }
}

bool MainWindow::perform(const InvocationInfo& info) {
    MainComponent* main = GetMainComponent();
    return main != nullptr && main->PerformCommand(info);
}

juce::StringArray MainWindow::getMenuBarNames() { return MainMenu::GetMenuBarNames(); }

juce::PopupMenu MainWindow::getMenuForIndex(int index, const juce::String&) {
    MainComponent* main = GetMainComponent();
    return main != nullptr ? main->GetMainMenu().GetMenu(index) : juce::PopupMenu();
}

void MainWindow::menuItemSelected(int itemId, int) {
    MainComponent* main = GetMainComponent();
    // Both ends of the range are inclusive, hence the -1: n recent files take the ids from first
    // to first + n - 1. Ids outside it are ignored here.
    const int last = MainMenu::kFirstRecentItem + HostProject::kMaxRecentFiles - 1;
    if (main != nullptr && itemId >= MainMenu::kFirstRecentItem && itemId <= last) main->GetMainMenu().OpenRecentFile(itemId);
}

juce::File MainWindow::KeyMapLocation() {
    return Config::GetInstance().GetHostDataDirectory().getChildFile(KeyMapFile::kHostFileName);
}

// Restoring counts as a change, and changeListenerCallback answers a change by writing the file.
// JUCE queues a change message only if a listener is attached at that moment, so with no other
// listener the load is not written back. The listener must be added again after the restore, or
// later edits would not be saved.
void MainWindow::LoadKeyMap() {
    juce::KeyPressMappingSet& mappings = *commandManager.getKeyMappings();
    mappings.removeChangeListener(this);
    if (const auto keyMap = KeyMapFile::Read(KeyMapLocation())) mappings.restoreFromXml(*keyMap);
    mappings.addChangeListener(this);
}

void MainWindow::changeListenerCallback(juce::ChangeBroadcaster* source) {
    auto* mappings = commandManager.getKeyMappings();
    if (source != mappings) return;
    // Passing true stores just the differences from the default key set, so a default changed
    // later still reaches users who did not remap that command.
    if (const auto keyMap = mappings->createXml(true)) KeyMapFile::Write(KeyMapLocation(), *keyMap);
}

}  // namespace cantelo
