#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/trackview/EventDisplayArea.h"
#include "app/trackview/EventDisplayContent.h"
#include "app/widgets/tests/GuiTestSupport.h"

// The event display area in a window on the test display, over a host engine of its own
// without an audio device.
class TrackViewFixture : public ::testing::Test {
protected:
    static constexpr int kAreaWidth = 1000;
    static constexpr int kAreaHeight = 400;

    void SetUp() override {
        window = std::make_unique<TestWindow>(kAreaWidth, kAreaHeight);
        area = std::make_unique<EventDisplayArea>(engine.controller, engine.controller, commands);
        area->SetTrackHeight(60.0);
        window->addAndMakeVisible(*area);
        area->setBounds(0, 0, kAreaWidth, kAreaHeight);
        TestWindow::Pump();
    }
    void TearDown() override {
        area.reset();
        window.reset();
        for (auto& file : audioFiles) file.deleteFile();
    }

    EventDisplayArea::EventDisplayContent& Content() { return area->GetContent(); }
    // The x of the play cursor in the area.
    double CursorX() const {
        return (area->GetPlayPosition() - area->GetContent().GetViewStart()) * area->GetContent().GetPixelsPerSecond();
    }
    void Refresh() {
        area->Refresh(true);
        TestWindow::Pump();
    }

    // A WAV file of a 220 Hz tone, removed after the test.
    juce::File MakeAudioFile(double seconds, const juce::String& name = "take") {
        const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getNonexistentChildFile(name, ".wav", false);
        juce::WavAudioFormat wav;
        const int length = static_cast<int>(kFileRate * seconds);
        juce::AudioBuffer<float> samples(1, length);
        for (int i = 0; i < length; ++i)
            samples.setSample(0, i,
                              0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * i /
                                                                 kFileRate)));
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(file), kFileRate, 1, 16, {}, 0));
        if (writer != nullptr) writer->writeFromAudioSampleBuffer(samples, 0, length);
        audioFiles.push_back(file);
        return file;
    }

    static constexpr double kFileRate = 8000.0;

    HostAudioTesting::HostEngine engine;
    juce::ApplicationCommandManager commands;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<EventDisplayArea> area;
    std::vector<juce::File> audioFiles;
};
