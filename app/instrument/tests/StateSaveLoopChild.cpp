// A program that exports the instrument's state file over and over until it is killed,
// for the test of interrupted state exports (see KilledWriteRounds): a state of several
// tracks of thousands of notes, each note carrying the number of its write.
// Arguments: state TARGET MARKER [once | die-before-replace].
#include <juce_core/juce_core.h>

#include <csignal>

#include "app/common/AtomicFile.h"
#include "app/common/tests/StampedTrees.h"
#include "app/pluginbase/StateFiles.h"

using namespace cantelo;

int main(int argc, char** argv) {
    if (argc < 4) return 1;
    const juce::File target(juce::String::fromUTF8(argv[2]));
    const juce::File marker(juce::String::fromUTF8(argv[3]));
    const juce::String mode(argc > 4 ? argv[4] : "");
    int generation = 1;
    if (mode == "die-before-replace")
        AtomicFile::SetHookBeforeReplace([&generation](const juce::File&) {
            if (generation == 2) std::raise(SIGKILL);
        });
    if (!marker.create()) return 1;
    for (;; ++generation) {
        const juce::ValueTree state = StampedTrees::Make("StateInformation", generation);
        if (!WriteStateFile(target, [&state](juce::OutputStream& out) { state.writeToStream(out); })) return 2;
        if (mode == "once") return 0;
    }
}
