/*
 * Checks the order of the speakers in the voice list for each sort mode and direction.
 * OrderVoiceListSpeakers returns indices into the vector it is given, and NamesInOrder turns them
 * into names to compare. Which voices are installed is not passed in but set up with Install, so
 * that has to happen before an order is asked for.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/voiceviews/VoiceListOrder.h"
#include "app/voiceviews/tests/VoiceViewsTestSupport.h"

namespace cantelo {

using namespace voiceviews_test;

namespace {

std::vector<juce::String> NamesInOrder(const std::vector<SpeakerInformation_V2>& speakers, int mode, bool ascending) {
    std::vector<juce::String> names;
    for (const size_t i : OrderVoiceListSpeakers(speakers, mode, ascending, 1)) names.push_back(speakers[i].speakerName);
    return names;
}

SpeakerInformation_V2 Released(const juce::String& name, int day) {
    SpeakerInformation_V2 speaker = MakeSpeaker(name, {MakeVoice(name + ".voice", "1.0")});
    // juce::Time counts months from 0, so this is noon on a day in January; equal days give equal
    // times.
    speaker.releasedAt = juce::Time(2025, 0, day, 12, 0);
    return speaker;
}

}  // namespace

TEST(VoiceListOrder, SortsAsTheUserChose) {
    const VoiceInformation_V2 a = MakeVoice("OrderA.voice", "1.0");
    const VoiceInformation_V2 b = MakeVoice("OrderB.voice", "1.0");
    const VoiceInformation_V2 c = MakeVoice("OrderC.voice", "1.0");
    Install(b);
    Install(c);
    SpeakerInformation_V2 olderOnly = MakeSpeaker("D", {MakeVoice("OrderD.voice", "1.0"), MakeVoice("OrderD.voice", "2.0")});
    // Only the older of the two versions is installed. That does not count for the default order,
    // so D stays behind with the speakers that have nothing installed.
    Install(olderOnly.voices[0]);
    SpeakerInformation_V2 talker = MakeSpeaker("T", {c});
    // T is missing from each expected list although its voice is installed: a speaker of this kind
    // is left out.
    talker.kind = 2;
    // B and C move to the front, and A, D and E follow in the order they have here.
    const std::vector<SpeakerInformation_V2> installed = {MakeSpeaker("A", {a}), MakeSpeaker("B", {b}), talker,
                                                          MakeSpeaker("C", {c}), olderOnly, MakeSpeaker("E", {})};
    // "Alpha" and "alpha" are equal without case, so they keep this order in both directions.
    const std::vector<SpeakerInformation_V2> names = {MakeSpeaker("beta", {}), MakeSpeaker("Alpha", {}),
                                                      MakeSpeaker("alpha", {})};
    // x and z share a date. Descending gives x, z, y and not z, x, y, so it is not the ascending
    // result reversed.
    const std::vector<SpeakerInformation_V2> dates = {Released("x", 3), Released("y", 1), Released("z", 3)};
    using Names = std::vector<juce::String>;
    const struct {
        const char* what;
        // Only a reference is kept, so the vectors above must outlive the table.
        const std::vector<SpeakerInformation_V2>& speakers;
        int mode;
        bool ascending;
        Names expected;
    } cases[] = {
        {"default: installed newest voices first", installed, 1, true, Names{"B", "C", "A", "D", "E"}},
        {"default ignores the direction", installed, 1, false, Names{"B", "C", "A", "D", "E"}},
        {"an unknown mode is the default", installed, 7, true, Names{"B", "C", "A", "D", "E"}},
        {"names ascending, case ignored", names, 3, true, Names{"Alpha", "alpha", "beta"}},
        {"names descending", names, 3, false, Names{"beta", "Alpha", "alpha"}},
        {"release dates ascending", dates, 2, true, Names{"y", "x", "z"}},
        {"release dates descending keep equal ones in order", dates, 2, false, Names{"x", "z", "y"}},
    };
    for (const auto& t : cases) EXPECT_EQ(NamesInOrder(t.speakers, t.mode, t.ascending), t.expected) << t.what;
}

}  // namespace cantelo
