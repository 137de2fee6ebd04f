#include "PluginHost.h"

#include <iostream>

namespace
{
    using namespace korvane::host;

    constexpr const char* usage =
        "usage:\n"
        "  korvane_host info <plugin>\n"
        "  korvane_host render <plugin> <out.wav> [--midi file.mid] [--bars n] [--rate hz] [--block n]\n"
        "                      [--bpm b] [--sig n/d] [--stopped] [--double] [--set id=value]...\n"
        "                      [--state-in file] [--state-out file]\n"
        "\n"
        "<plugin> is a .vst3 bundle or a VST2 library. Without --midi, render plays a built-in bass line.\n";

    struct Options
    {
        juce::StringArray positional;
        juce::StringPairArray values;
        juce::StringArray sets;
        bool stopped = false;
        bool doublePrecision = false;
    };

    bool parse (const juce::StringArray& args, Options& options)
    {
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            if (arg == "--stopped")
                options.stopped = true;
            else if (arg == "--double")
                options.doublePrecision = true;
            else if (arg.startsWith ("--"))
            {
                if (i + 1 >= args.size())
                    return false;
                if (arg == "--set")
                    options.sets.add (args[++i]);
                else
                    options.values.set (arg.substring (2), args[++i]);
            }
            else
                options.positional.add (arg);
        }
        return true;
    }

    // Relative paths are taken from the working directory.
    juce::File fileArg (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    int fail (const juce::String& message)
    {
        std::cerr << message << std::endl;
        return 1;
    }

    bool setParameter (juce::AudioPluginInstance& plugin, const juce::String& assignment)
    {
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
        const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        for (auto* p : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == id || p->getName (64) == id)
                {
                    p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
                    return true;
                }
        return false;
    }

    int info (const Options& options)
    {
        PluginHost host;
        juce::String error;
        auto loaded = host.load (fileArg (options.positional[1]), 48000.0, 512, error);
        if (! loaded)
            return fail (error);

        for (const auto& line : describeIdentity (loaded->description))
            std::cout << line << "\n";
        std::cout << "parameters\t" << loaded->instance->getParameters().size() << "\n";
        for (const auto& line : describeParameters (*loaded->instance))
            std::cout << "param\t" << line << "\n";
        return 0;
    }

    int renderCommand (const Options& options)
    {
        if (options.positional.size() < 3)
            return fail (usage);

        RenderSettings settings;
        settings.sampleRate = options.values.getValue ("rate", "48000").getDoubleValue();
        settings.blockSize = options.values.getValue ("block", "512").getIntValue();
        settings.doublePrecision = options.doublePrecision;
        settings.transport.bpm = options.values.getValue ("bpm", "120").getDoubleValue();
        settings.transport.playing = ! options.stopped;
        const auto signature = options.values.getValue ("sig", "4/4");
        settings.transport.numerator = signature.upToFirstOccurrenceOf ("/", false, false).getIntValue();
        settings.transport.denominator = signature.fromFirstOccurrenceOf ("/", false, false).getIntValue();
        const int bars = options.values.getValue ("bars", "2").getIntValue();

        if (settings.sampleRate <= 0 || settings.blockSize <= 0 || settings.transport.bpm <= 0 || bars <= 0
            || settings.transport.numerator <= 0 || settings.transport.denominator <= 0)
            return fail ("rate, block, bpm, bars and signature must be positive");

        PluginHost host;
        juce::String error;
        auto loaded = host.load (fileArg (options.positional[1]), settings.sampleRate, settings.blockSize, error);
        if (! loaded)
            return fail (error);
        auto& plugin = *loaded->instance;

        if (options.values.containsKey ("state-in"))
        {
            juce::MemoryBlock state;
            if (! fileArg (options.values["state-in"]).loadFileAsData (state))
                return fail ("Cannot read " + options.values["state-in"]);
            plugin.setStateInformation (state.getData(), (int) state.getSize());
        }

        for (const auto& assignment : options.sets)
            if (! setParameter (plugin, assignment))
                return fail ("No parameter " + assignment);

        juce::MidiMessageSequence midi;
        if (options.values.containsKey ("midi"))
        {
            midi = readMidiFile (fileArg (options.values["midi"]), settings.sampleRate, settings.transport.bpm, error);
            if (error.isNotEmpty())
                return fail (error);
        }
        else
            midi = demoBassLine (settings.sampleRate, settings.transport.bpm, bars);

        const double beatsPerBar = settings.transport.numerator * 4.0 / settings.transport.denominator;
        const double lastEvent = midi.getNumEvents() > 0 ? midi.getEndTime() : 0.0;
        const int numSamples = (int) std::ceil (juce::jmax (lastEvent + settings.sampleRate * 0.5,
                                                            bars * beatsPerBar * 60.0 / settings.transport.bpm
                                                                * settings.sampleRate));

        const auto audio = render (plugin, midi, numSamples, settings);

        const auto out = fileArg (options.positional[2]);
        if (! writeWav (out, audio, settings.sampleRate))
            return fail ("Cannot write " + out.getFullPathName());

        if (options.values.containsKey ("state-out"))
        {
            juce::MemoryBlock state;
            plugin.getStateInformation (state);
            if (! fileArg (options.values["state-out"]).replaceWithData (state.getData(), state.getSize()))
                return fail ("Cannot write " + options.values["state-out"]);
        }

        std::cout << "wrote " << out.getFullPathName() << " (" << numSamples << " samples, peak "
                  << audio.getMagnitude (0, 0, audio.getNumSamples()) << ")" << std::endl;
        return 0;
    }
}

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    Options options;
    if (! parse (args, options) || options.positional.size() < 2)
        return fail (usage);

    const auto& command = options.positional[0];
    if (command == "info")
        return info (options);
    if (command == "render")
        return renderCommand (options);
    return fail (usage);
}
