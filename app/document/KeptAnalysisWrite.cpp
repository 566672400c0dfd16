/*
 * Empties the record of the last analysis write and marks it as not held.
 */
#include "app/document/KeptAnalysisWrite.h"

namespace cantelo {

void KeptAnalysisWrite::Forget() {
    held = false;
    reading = 0;
    notes.clear();
    runs.clear();
    changes.Clear();
}

}  // namespace cantelo
