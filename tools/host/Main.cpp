/*
 * A command-line host that picks one of five commands from the first positional argument: info,
 * render, phrase, snapshot and editor. parse sorts the arguments into positionals, --key value
 * pairs, repeated --set assignments and three bare flags, and each command reads what it needs
 * with its own defaults. render and phrase share readSettings, load the plug-in through
 * PluginHost, apply --set assignments after loading and write a WAV. The window system is prepared
 * before the framework initialises when the command is snapshot or editor.
 */
#include "EditorSnapshot.h"
#include "EditorWindow.h"
#include "PluginHost.h"

#include <cstring>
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
        "  korvane_host phrase <plugin> <out.wav> [--root n] [--seed n] [--accents 0|1] [--slides 0|1]\n"
        "                      [--rests 0|1] [--accent-active] [--midi-out file.mid] [--bars n] [--rate hz]\n"
        "                      [--block n] [--bpm b] [--sig n/d] [--stopped] [--double] [--set id=value]...\n"
        "  korvane_host editor <plugin> [--seconds s]   (shows the editor at the screen's top left)\n"
        "  korvane_host snapshot <plugin> <out.png> [--size WxH] [--seconds s] [--play 0|1] [--set id=value]...\n"
        "\n"
        "<plugin> is a .vst3 bundle or a VST2 library. Without --midi, render plays a built-in bass line.\n"
        "\n"
        "phrase generates a phrase with the plug-in's generator code, compiled into this tool (a host\n"
        "cannot call into the plug-in's own generator), from a root key (default 48) and a seed (default 1)\n"
        "with the accent, slide and rest options (defaults 1, 1, 0). It prints the steps and plays --bars\n"
        "repeats of the phrase (default 2) into the plug-in as MIDI notes, timed as the plug-in's player\n"
        "times them: one bar is the time signature's numerator in quarter notes. The player's silent last\n"
        "tenth of every four beats is not reproduced. --midi-out also writes the notes as a MIDI file.\n"
        "\n"
        "snapshot opens the editor in a window (needs an X display, e.g. xvfb-run -a -s '-screen 0 3300x2300x24'),\n"
        "resizes it to --size, lets it run for --seconds (default 1) while --play 1 feeds it a looping bass\n"
        "line under a playing transport, and saves the screen's picture of it with ImageMagick's import.\n";

    // positional[0] is the command, [1] the plug-in and [2] the output; values are keyed without
    // the leading dashes, and sets keep their order.
    struct Options
    {
        juce::StringArray positional;
        juce::StringPairArray values;
        juce::StringArray sets;
        bool stopped = false;
        bool doublePrecision = false;
        bool accentActive = false;
    };

    bool parse (const juce::StringArray& args, Options& options)
    {
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            // These three flags take no value; any other "--" option consumes the next argument,
            // even one that itself starts with "--".
            if (arg == "--stopped")
                options.stopped = true;
            else if (arg == "--accent-active")
                options.accentActive = true;
            else if (arg == "--double")
                options.doublePrecision = true;
            else if (arg.startsWith ("--"))
            {
                // An option at the end with no value fails the whole parse.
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
        // Splits at the first '=': "cutoff=0.75" gives id "cutoff" and 0.75; with no '=', the
        // whole text is the id and the value is 0.
        const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
        const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
        // Only hosted parameters are checked, matched by ID or by a name of up to 64 characters;
        // the first match wins.
        for (auto* p : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                if (hosted->getParameterID() == id || p->getName (64) == id)
                {
                    // The value is taken as normalised and clamped, so 1.5 becomes 1.0.
                    p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
                    return true;
                }
        return false;
    }

    int info (const Options& options)
    {
        PluginHost host;
        juce::String error;
        // positional[1] exists because main requires at least two positionals.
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

    bool readSettings (const Options& options, RenderSettings& settings, int& bars)
    {
        // Text that does not parse as a number reads as 0 and fails the check below.
        settings.sampleRate = options.values.getValue ("rate", "48000").getDoubleValue();
        settings.blockSize = options.values.getValue ("block", "512").getIntValue();
        settings.doublePrecision = options.doublePrecision;
        settings.transport.bpm = options.values.getValue ("bpm", "120").getDoubleValue();
        settings.transport.playing = ! options.stopped;
        const auto signature = options.values.getValue ("sig", "4/4");
        // "6/8" gives 6 and 8; "4" alone leaves the denominator at 0, which is rejected.
        settings.transport.numerator = signature.upToFirstOccurrenceOf ("/", false, false).getIntValue();
        settings.transport.denominator = signature.fromFirstOccurrenceOf ("/", false, false).getIntValue();
        bars = options.values.getValue ("bars", "2").getIntValue();

        return settings.sampleRate > 0 && settings.blockSize > 0 && settings.transport.bpm > 0 && bars > 0
               && settings.transport.numerator > 0 && settings.transport.denominator > 0;
    }

    int renderCommand (const Options& options)
    {
        if (options.positional.size() < 3)
            return fail (usage);

        RenderSettings settings;
        int bars = 0;
        if (! readSettings (options, settings, bars))
            return fail ("rate, block, bpm, bars and signature must be positive");

        PluginHost host;
        juce::String error;
        auto loaded = host.load (fileArg (options.positional[1]), settings.sampleRate, settings.blockSize, error);
        if (! loaded)
            return fail (error);
        auto& plugin = *loaded->instance;

        // The saved state is loaded before the --set assignments, so they override it.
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

        // Bar length is counted in quarter notes: 6/8 gives 3.0, 4/4 gives 4.0.
        const double beatsPerBar = settings.transport.numerator * 4.0 / settings.transport.denominator;
        const double lastEvent = midi.getNumEvents() > 0 ? midi.getEndTime() : 0.0;
        // The render is the longer of the last event plus half a second and the given number of
        // bars; two bars of 4/4 at 120 bpm and 48 kHz give 384000 samples.
        const int numSamples = (int) std::ceil (juce::jmax (lastEvent + settings.sampleRate * 0.5,
                                                            bars * beatsPerBar * 60.0 / settings.transport.bpm
                                                                * settings.sampleRate));

        const auto audio = render (plugin, midi, numSamples, settings);

        const auto out = fileArg (options.positional[2]);
        if (! writeWav (out, audio, settings.sampleRate))
            return fail ("Cannot write " + out.getFullPathName());

        // State is read after the render, so it reflects the plug-in as the render left it.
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

    int phraseCommand (const Options& options)
    {
        if (options.positional.size() < 3)
            return fail (usage);

        RenderSettings settings;
        int bars = 0;
        if (! readSettings (options, settings, bars))
            return fail ("rate, block, bpm, bars and signature must be positive");

        auto flag = [&options] (const char* key, bool fallback)
        {
            // A present option is true when its integer value is nonzero; an absent one takes the
            // fallback.
            return options.values.getValue (key, fallback ? "1" : "0").getIntValue() != 0;
        };

        PhraseRequest request;
        request.root = options.values.getValue ("root", "48").getIntValue();
        // Read as a 64-bit integer so large seeds are kept.
        request.seed = options.values.getValue ("seed", "1").getLargeIntValue();
        request.options = { flag ("accents", true), flag ("slides", true), flag ("rests", false) };
        request.accentActive = options.accentActive;

        const auto steps = generatePhrase (request);
        // A bar is laid out as numerator quarter notes, whatever the denominator.
        const auto notes = layOutPhrase (steps, bars, settings.transport.numerator);

        std::cout << "phrase\troot " << request.root << "\tseed " << request.seed << "\tsteps " << steps.size()
                  << "\n";
        for (const auto& step : steps)
            std::cout << "step\t" << step.note << "\t" << step.start << "\t" << step.length << "\t"
                      << step.velocity << "\n";

        PluginHost host;
        juce::String error;
        auto loaded = host.load (fileArg (options.positional[1]), settings.sampleRate, settings.blockSize, error);
        if (! loaded)
            return fail (error);
        auto& plugin = *loaded->instance;

        for (const auto& assignment : options.sets)
            if (! setParameter (plugin, assignment))
                return fail ("No parameter " + assignment);

        const double samplesPerBeat = 60.0 / settings.transport.bpm * settings.sampleRate;
        // bars * numerator beats plus half a second; two bars of 4/4 at 120 bpm and 48 kHz give
        // 192000 + 24000 = 216000 samples.
        const int numSamples = (int) std::ceil ((double) bars * settings.transport.numerator * samplesPerBeat
                                                + settings.sampleRate * 0.5);
        const auto audio = render (plugin, phraseSequence (notes, settings.sampleRate, settings.transport.bpm),
                                   numSamples, settings);

        const auto out = fileArg (options.positional[2]);
        if (! writeWav (out, audio, settings.sampleRate))
            return fail ("Cannot write " + out.getFullPathName());
        std::cout << "wrote " << out.getFullPathName() << " (" << numSamples << " samples, peak "
                  << audio.getMagnitude (0, 0, audio.getNumSamples()) << ")" << std::endl;

        // The MIDI file is written only after the WAV has been written and reported.
        if (options.values.containsKey ("midi-out"))
        {
            const auto midiOut = fileArg (options.values["midi-out"]);
            if (! writePhraseMidiFile (midiOut, notes, settings.transport.bpm, settings.transport.numerator,
                                       settings.transport.denominator))
                return fail ("Cannot write " + midiOut.getFullPathName());
            std::cout << "wrote " << midiOut.getFullPathName() << std::endl;
        }
        return 0;
    }

    int snapshotCommand (const Options& options)
    {
        if (options.positional.size() < 3)
            return fail (usage);

        SnapshotRequest request;
        request.plugin = fileArg (options.positional[1]);
        request.output = fileArg (options.positional[2]);
        // "800x600" gives 800 and 600; the default "0x0", or a size missing either part, leaves
        // the editor at its own size.
        const auto size = options.values.getValue ("size", "0x0");
        request.width = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
        request.height = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
        request.seconds = options.values.getValue ("seconds", "1").getDoubleValue();
        request.play = options.values.getValue ("play", "0").getIntValue() != 0;
        request.sets = options.sets;
        return snapshotEditor (request, &setParameter);
    }
}

int main (int argc, char* argv[])
{
    // Checked on argv[1] before the framework starts, since prepareWindowSystem must come first;
    // the command is recognised only as the first argument.
    if (argc > 1 && (std::strcmp (argv[1], "snapshot") == 0 || std::strcmp (argv[1], "editor") == 0))
        korvane::host::prepareWindowSystem();

    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    Options options;
    // Every command needs at least its name and a plug-in path.
    if (! parse (args, options) || options.positional.size() < 2)
        return fail (usage);

    const auto& command = options.positional[0];
    if (command == "info")
        return info (options);
    if (command == "render")
        return renderCommand (options);
    if (command == "phrase")
        return phraseCommand (options);
    if (command == "snapshot")
        return snapshotCommand (options);
    if (command == "editor")
        return showEditor (fileArg (options.positional[1]), options.values.getValue ("seconds", "5").getDoubleValue());
    return fail (usage);
}
