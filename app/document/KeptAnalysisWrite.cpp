#include "app/document/KeptAnalysisWrite.h"

namespace cantelo {

void KeptAnalysisWrite::Forget() {
    held = false;
    notes.clear();
    runs.clear();
    changes.Clear();
}

}  // namespace cantelo
