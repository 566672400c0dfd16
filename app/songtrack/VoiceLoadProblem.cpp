/*
 * Maps each kind of problem to a translated phrase, putting the piece in after translation so that
 * the lookup key stays constant and a translation can place {piece} where its grammar needs it.
 */
#include "app/songtrack/VoiceLoadProblem.h"

namespace cantelo {

juce::String VoiceLoadProblem::Describe() const {
    switch (kind) {
        case Kind::kNone: return {};
        case Kind::kVoiceFileMissing: return TRANS("the voice file {piece} is missing").replace("{piece}", piece);
        case Kind::kVoiceNotUsable: return TRANS("this program cannot use the voice's files");
        case Kind::kFailedCheck: return TRANS("the voice file {piece} failed its check").replace("{piece}", piece);
        case Kind::kVoiceUnreadable: return TRANS("the voice file {piece} cannot be read").replace("{piece}", piece);
        case Kind::kRuntimeMissing:
            return TRANS("ONNX Runtime ({piece}) is missing or cannot be used").replace("{piece}", piece);
        case Kind::kModelsFailed: return TRANS("the voice's models could not be started");
        case Kind::kLanguageDataMissing:
            return TRANS("the lyric data in {piece} is missing or incomplete").replace("{piece}", piece);
    }
    // Reached only by a value outside the enumerators, as the switch handles each of them.
    return {};
}

}  // namespace cantelo
