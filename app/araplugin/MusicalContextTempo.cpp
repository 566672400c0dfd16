/*
 * Copies the host's tempo entries into plain structs, lets TempoMarksFromHostTempoMap work out the
 * segments, and wraps the results as tempo track events.
 */
#include "app/araplugin/MusicalContextTempo.h"

#include <algorithm>

#include "app/araplugin/HostTempoMap.h"
#include "app/document/TempoTrack.h"

namespace cantelo {

std::vector<juce::ValueTree> ReadMusicalContextTempoMarks(juce::ARAMusicalContext* context) {
    if (context == nullptr) return {};
    auto* access = context->getDocument()->getDocumentController()->getHostContentAccessController();
    if (access == nullptr ||
        !access->isMusicalContextContentAvailable(context->getHostRef(), ARA::kARAContentTypeTempoEntries))
        return {};
    std::vector<HostTempoEntry> entries;
    {
        // The enclosing block ends the reader's life, and with it the host's content reader,
        // before the marks are built.
        const ARA::PlugIn::HostContentReader<ARA::kARAContentTypeTempoEntries> reader(context);
        const int count = reader.getEventCount();
        // A negative count is raised to 0, since cast to size_t it would ask for an enormous
        // reservation.
        entries.reserve(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            const ARA::ARAContentTempoEntry entry = reader.getDataForEvent(i);
            entries.push_back({entry.timePosition, entry.quarterPosition});
        }
    }
    std::vector<juce::ValueTree> events;
    for (const HostTempoMark& mark : TempoMarksFromHostTempoMap(entries))
        events.push_back(TempoTrack::MakeEvent(mark.tick, TempoTrack::ClampTempo(mark.bpm)));
    return events;
}

}  // namespace cantelo
