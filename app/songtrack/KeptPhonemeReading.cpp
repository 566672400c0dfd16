/*
 * Keeps four parallel phoneme lists in step with successive analyses while rereading as little as
 * it can. A read asks the analysis what changed since the state the lists were read at and splices
 * that span into each list, or reads them whole. The change returned gives both states, and its
 * span counts only where known is set.
 */
#include "app/songtrack/KeptPhonemeReading.h"

#include "app/common/ReplaceBetween.h"
#include "engine/api/NWAnalyzedScore.h"

namespace cantelo {

PhonemeReadingChange KeptPhonemeReading::Read(const nwsinger2::NWAnalyzedScore& analysed) {
    PhonemeReadingChange change;
    change.since = state;
    change.state = analysed.GetPhonemeReadingState();
    // Zero while the lists are altered, so a throw halfway leaves them matching no state.
    state = 0;
    nwsinger2::NWPhonemeSpan span;
    const size_t count = phonemes.size();
    const bool listsAlike = inNote.size() == count && inSyllable.size() == count && languages.size() == count;
    if (change.since != 0 && listsAlike && analysed.GetChangedPhonemeSpan(change.since, span) &&
        span.first + span.countBefore <= count) {
        analysed.GetPhonemeReadings(span.first, span.countAfter, spanPhonemes, spanInNote, spanInSyllable,
                                    spanLanguages, true);
        // A span the score does not hold to its end is no span of it: read whole.
        if (spanPhonemes.size() == span.countAfter) {
            // With 10 phonemes kept and a span of first 4, two before and three after, elements 4
            // and 5 give way to three and the lists grow to 11.
            const size_t end = span.first + span.countBefore;
            SpliceBetween(phonemes, span.first, end, spanPhonemes);
            SpliceBetween(inNote, span.first, end, spanInNote);
            SpliceBetween(inSyllable, span.first, end, spanInSyllable);
            SpliceBetween(languages, span.first, end, spanLanguages);
            change.known = true;
            change.first = span.first;
            change.before = span.countBefore;
            change.after = span.countAfter;
            state = change.state;
            return change;
        }
    }
    analysed.GetPhonemeReadings(phonemes, inNote, inSyllable, languages, true);
    state = change.state;
    return change;
}

}  // namespace cantelo
