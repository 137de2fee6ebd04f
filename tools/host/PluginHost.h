#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "PhraseGenerator.h"

#include <memory>
#include <optional>
#include <vector>

// Loads a built plug-in file (VST3 bundle or VST2 library) through the
// framework's hosting and drives it the way a DAW would, without a display.
namespace korvane::host
{
    struct Transport
    {
        double bpm = 120.0;
        int numerator = 4;
        int denominator = 4;
        bool playing = true;
        double startPpq = 0.0;
    };

    // Reports a steady transport that advances with every rendered block.
    class FakePlayHead final : public juce::AudioPlayHead
    {
    public:
        explicit FakePlayHead (Transport t) : transport (t) {}

        juce::Optional<PositionInfo> getPosition() const override;
        void advance (int numSamples, double sampleRate);
        void setPlaying (bool shouldPlay) { transport.playing = shouldPlay; }
        const Transport& getTransport() const { return transport; }

    private:
        Transport transport;
        juce::int64 samplePosition = 0;
        double ppq = transport.startPpq;
    };

    struct LoadedPlugin
    {
        juce::PluginDescription description;
        std::unique_ptr<juce::AudioPluginInstance> instance;
    };

    class PluginHost
    {
    public:
        PluginHost();

        // Empty result and a message in `error` when the file holds no plug-in.
        std::optional<LoadedPlugin> load (const juce::File& pluginFile, double sampleRate, int blockSize,
                                          juce::String& error);

    private:
        juce::AudioPluginFormatManager formats;
    };

    struct RenderSettings
    {
        double sampleRate = 48000.0;
        int blockSize = 512;
        bool doublePrecision = false;
        Transport transport;
    };

    // Renders `midi` (time stamps in samples) through the plug-in, block by
    // block, and returns the output. The plug-in must already be prepared.
    juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::MidiMessageSequence& midi,
                                     int numSamples, const RenderSettings& settings);

    // A short bass line with accents and a slide, in beats at the given tempo.
    juce::MidiMessageSequence demoBassLine (double sampleRate, double bpm, int bars);

    // A Standard MIDI File's first track with notes, time stamps in samples.
    juce::MidiMessageSequence readMidiFile (const juce::File& file, double sampleRate, double bpm, juce::String& error);

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

    // A phrase as the plug-in's generator makes it, but from a seed, so the
    // same request always gives the same phrase.
    struct PhraseRequest
    {
        int root = 48;
        juce::int64 seed = 1;
        PhraseOptions options;
        bool accentActive = false; // as if the last played note was accented
    };

    std::vector<PhraseStep> generatePhrase (const PhraseRequest& request);

    // Where a step's note-on and note-off fall, in quarter notes from the start,
    // timed as the plug-in's player times them: one bar is `beatsPerBar`
    // quarter notes (the time signature's numerator).
    struct PhraseNote
    {
        int note;
        int velocity;
        double onBeat;
        double offBeat;
    };

    std::vector<PhraseNote> layOutPhrase (const std::vector<PhraseStep>& steps, int bars, int beatsPerBar);

    // The laid-out notes with time stamps in samples at a steady tempo.
    juce::MidiMessageSequence phraseSequence (const std::vector<PhraseNote>& notes, double sampleRate, double bpm);

    // A Standard MIDI File: format 1, one track, 960 ticks per quarter note,
    // the tempo and time signature, the notes on channel 1.
    bool writePhraseMidiFile (const juce::File& file, const std::vector<PhraseNote>& notes, double bpm,
                              int numerator, int denominator);

    // One line per parameter: index, ID, name, default (0..1).
    juce::StringArray describeParameters (juce::AudioPluginInstance& plugin);
    juce::StringArray describeIdentity (const juce::PluginDescription& description);
}
