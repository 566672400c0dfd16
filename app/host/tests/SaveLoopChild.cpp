// A program that writes one file over and over until it is killed, for the tests of
// interrupted saves (see KilledWriteRounds). Each write holds its generation number in
// every part, so a reader can tell a whole file from a torn one.
// Arguments: KIND (project, keymap, midi) TARGET MARKER [once | die-before-replace].
#include <juce_core/juce_core.h>

#include <csignal>

#include "app/common/AtomicFile.h"
#include "app/common/KeyMapFile.h"
#include "app/host/tests/SavedGenerations.h"

using namespace cantelo;

namespace {

bool WriteGeneration(const juce::String& kind, const juce::File& target, int generation) {
    if (kind == "project") return SavedGenerations::WriteProject(target, generation);
    if (kind == "keymap") return KeyMapFile::Write(target, *SavedGenerations::KeyMap(generation));
    if (kind == "midi") return SavedGenerations::WriteMidi(target, generation);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 1;
    const juce::String kind(argv[1]);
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
        if (!WriteGeneration(kind, target, generation)) return 2;
        if (mode == "once") return 0;
    }
}
