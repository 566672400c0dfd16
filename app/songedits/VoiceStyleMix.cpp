/*
 * Reads and writes the EmotionList child of a voice's tree. ListedShares normalises the list it
 * finds and returns the shares; an empty result means there is no list or one without entries, and
 * ListEngineMix can then put a list built from given shares in its place. No change here goes
 * through an undo manager.
 */
#include "app/songedits/VoiceStyleMix.h"

#include <algorithm>
#include <cstddef>

namespace cantelo {

namespace {

const juce::Identifier kEmotionList{"EmotionList"};
const juce::Identifier kEmotion{"Emotion"};
const juce::Identifier kLabel{"Label"};
const juce::Identifier kRatio{"Ratio"};

juce::String StyleLabel(size_t position) {
    return "Style" + juce::String(static_cast<int>(position) + 1);
}

}  // namespace

std::vector<double> VoiceStyleMix::ListedShares(juce::ValueTree& voiceInformation) {
    juce::ValueTree emotions = voiceInformation.getChildWithName(kEmotionList);
    if (!emotions.isValid() || emotions.getNumChildren() == 0) return {};
    std::vector<double> shares(static_cast<size_t>(emotions.getNumChildren()), 0.0);
    double sum = 0.0;
    for (size_t k = 0; k < shares.size(); ++k) {
        const juce::ValueTree emotion = emotions.getChild(static_cast<int>(k));
        if (emotion.hasProperty(kRatio)) shares[k] = emotion[kRatio];
        sum += shares[k];
    }
    // Written as a negation so that a NaN sum also falls back to the first style.
    if (!(sum > 0.0)) {
        std::fill(shares.begin(), shares.end(), 0.0);
        shares[0] = 1.0;
    } else if (sum != 1.0) {
        // Ratios 1 and 3 sum to 4 and become 0.25 and 0.75.
        for (double& share : shares) share *= 1.0 / sum;
    }
    for (size_t k = 0; k < shares.size(); ++k) {
        juce::ValueTree emotion = emotions.getChild(static_cast<int>(k));
        if (!emotion.hasProperty(kLabel)) emotion.setProperty(kLabel, StyleLabel(k), nullptr);
        emotion.setProperty(kRatio, shares[k], nullptr);
    }
    return shares;
}

void VoiceStyleMix::ListEngineMix(juce::ValueTree& voiceInformation, const std::vector<double>& shares) {
    juce::ValueTree built(kEmotionList);
    for (size_t k = 0; k < shares.size(); ++k) {
        juce::ValueTree emotion(kEmotion);
        emotion.setProperty(kLabel, StyleLabel(k), nullptr);
        emotion.setProperty(kRatio, shares[k], nullptr);
        built.appendChild(emotion, nullptr);
    }
    const juce::ValueTree emotions = voiceInformation.getChildWithName(kEmotionList);
    // Without a list the index is -1, so nothing is removed and addChild appends; otherwise the
    // new list takes the old one's position.
    const int place = voiceInformation.indexOf(emotions);
    if (place >= 0) voiceInformation.removeChild(place, nullptr);
    voiceInformation.addChild(built, place, nullptr);
}

}  // namespace cantelo
