/*
 * Builds the marks' context menu from command ids and shows it. Items are bound to the command
 * manager, so choosing one invokes the command there and no result needs handling here.
 */
#include "app/marks/MarkEditMenu.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/editorstate/SongEditorCommandIDs.h"

namespace cantelo {

namespace MarkEditMenu {

juce::PopupMenu Build(juce::ApplicationCommandManager& commands, Extras extras) {
    namespace Id = SongEditorCommandIDs;
    juce::PopupMenu menu;
    for (const juce::CommandID id : {Id::Cut, Id::Copy, Id::Paste, Id::Delete, Id::SelectAll})
        menu.addCommandItem(&commands, id);
    menu.addSeparator();
    juce::PopupMenu measure;
    for (const juce::CommandID id : {Id::InsertMeasure, Id::InsertMeasures, Id::DeleteMeasure, Id::DeleteMeasures})
        measure.addCommandItem(&commands, id);
    menu.addSubMenu(TRANS("Measure"), measure);
    if (extras.batchLyricEntry) {
        menu.addSeparator();
        menu.addCommandItem(&commands, Id::BatchLyricEntry);
    }
    // Each optional entry brings its own separator, so none is left dangling when the entry is
    // absent.
    if (extras.property) {
        menu.addSeparator();
        menu.addCommandItem(&commands, Id::Property);
    }
    return menu;
}

void Show(juce::PopupMenu menu, juce::Component& owner, juce::Rectangle<int> screenArea) {
    menu.setLookAndFeel(&owner.getLookAndFeel());
    // Returns at once, without waiting for a choice. If the owner is in no plug-in editor the
    // parent is null and the menu opens as its own desktop window.
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea(screenArea)
                           .withParentComponent(owner.findParentComponentOfClass<juce::AudioProcessorEditor>()));
}

}  // namespace MarkEditMenu

}  // namespace cantelo
