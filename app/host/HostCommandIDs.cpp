/*
 * Looks up a command's row in the command table and returns its short name, or an empty string if
 * there is no row.
 */
#include "app/host/HostCommandIDs.h"

#include "app/host/HostCommandTable.h"

namespace cantelo {

juce::String HostCommandIDs::ShortNameOf(juce::CommandID command) {
    const HostCommandTable::Command* row = HostCommandTable::Find(command);
    return row != nullptr ? juce::String(row->shortName) : juce::String();
}

}  // namespace cantelo
