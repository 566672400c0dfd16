/*
 * Fills a JUCE command description from one table row; a key code of 0 marks an unused key slot.
 */
#include "app/editorbase/CommandRows.h"

namespace cantelo {

void FillCommandRowInfo(const CommandRow& row, juce::ApplicationCommandInfo& info) {
    info.setInfo(row.shortName, TRANS(row.shortName), row.category, row.flags);
    for (const CommandKey& key : row.keys)
        if (key.keyCode != 0) info.addDefaultKeypress(key.keyCode, juce::ModifierKeys(key.modifiers));
}

}  // namespace cantelo
