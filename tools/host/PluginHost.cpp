/*
 * Loads a plug-in file through the framework's format manager and renders MIDI through it offline,
 * block by block, under a simulated transport. It also builds the MIDI, reads and writes MIDI and
 * WAV files, and prints the plug-in's identity and parameters. FakePlayHead is shared by render
 * and the plug-in: render installs it, the plug-in reads it during processBlock, and render
 * advances it after each block. Phrases flow from generatePhrase through layOutPhrase to either
 * phraseSequence (for rendering) or writePhraseMidiFile.
 */
#include "PluginHost.h"

namespace korvane::host
{
juce::Optional<juce::AudioPlayHead::PositionInfo> FakePlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (transport.bpm);
    info.setTimeSignature (TimeSignature { transport.numerator, transport.denominator });
    info.setIsPlaying (transport.playing);
    info.setPpqPosition (ppq);
    info.setTimeInSamples (samplePosition);
    // Bar length in quarter notes: in 6/8 this is 6 * 4 / 8 = 3, so a ppq of 7.5 reports its last
    // bar start at floor(2.5) * 3 = 6.
    const double beatsPerBar = transport.numerator * 4.0 / transport.denominator;
    info.setPpqPositionOfLastBarStart (std::floor (ppq / beatsPerBar) * beatsPerBar);
    return info;
}

void FakePlayHead::advance (int numSamples, double sampleRate)
{
    if (! transport.playing)
        return;
    samplePosition += numSamples;
    // Quarter notes advanced this block: 512 samples at 48000 Hz and 120 bpm add 512 / 48000 * 2 ≈
    // 0.0213.
    ppq += numSamples / sampleRate * transport.bpm / 60.0;
}

PluginHost::PluginHost()
{
    formats.addDefaultFormats();
}

std::optional<LoadedPlugin> PluginHost::load (const juce::File& pluginFile, double sampleRate, int blockSize,
                                              juce::String& error)
{
    for (auto* format : formats.getFormats())
    {
        // Cheap check before the slower scan, so formats that cannot read this file are skipped.
        if (! format->fileMightContainThisPluginType (pluginFile.getFullPathName()))
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, pluginFile.getFullPathName());
        if (found.isEmpty())
            continue;

        LoadedPlugin loaded;
        // Only the first type found in the file is loaded. If instantiation fails, `error` holds
        // the manager's message and no other format is tried.
        loaded.description = *found.getFirst();
        loaded.instance = formats.createPluginInstance (loaded.description, sampleRate, blockSize, error);
        if (loaded.instance == nullptr)
            return std::nullopt;

        // Buses are enabled before the rate and size are set, so the channel counts the plug-in
        // reports include every bus.
        loaded.instance->enableAllBuses();
        // VST2 instances assert on setPlayConfigDetails; this is what they want.
        loaded.instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
        return loaded;
    }

    error = "No plug-in found in " + pluginFile.getFullPathName();
    return std::nullopt;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const juce::MidiMessageSequence& midi,
                                 int numSamples, const RenderSettings& settings)
{
    // The processing buffer must be wide enough for both inputs and outputs. Only the output
    // channels are copied into the result.
    const int numChannels = juce::jmax (plugin.getTotalNumOutputChannels(), plugin.getTotalNumInputChannels());
    juce::AudioBuffer<float> output (plugin.getTotalNumOutputChannels(), numSamples);
    output.clear();

    FakePlayHead playHead (settings.transport);
    // The play head is a local, so it is detached again before returning. Otherwise the plug-in
    // would keep a dangling pointer.
    plugin.setPlayHead (&playHead);

    // Double precision is used only when both requested and supported. Otherwise processing falls
    // back to float.
    const bool useDouble = settings.doublePrecision && plugin.supportsDoublePrecisionProcessing();
    plugin.setProcessingPrecision (useDouble ? juce::AudioProcessor::doublePrecision
                                             : juce::AudioProcessor::singlePrecision);
    plugin.prepareToPlay (settings.sampleRate, settings.blockSize);

    juce::AudioBuffer<float> block (numChannels, settings.blockSize);
    juce::AudioBuffer<double> blockDouble (numChannels, settings.blockSize);
    juce::MidiBuffer midiBlock;
    int eventIndex = 0;

    for (int start = 0; start < numSamples; start += settings.blockSize)
    {
        const int length = juce::jmin (settings.blockSize, numSamples - start);
        midiBlock.clear();
        // Assumes `midi` is sorted by time. eventIndex carries over between blocks, so each event
        // is sent exactly once.
        while (eventIndex < midi.getNumEvents())
        {
            const auto& message = midi.getEventPointer (eventIndex)->message;
            // A time stamp of 1023.6 rounds to 1024. With 512-sample blocks it breaks out here at
            // start 512 and is sent at offset 0 of the next block. Events stamped before 0 are
            // clamped to offset 0.
            const auto when = (int) std::llround (message.getTimeStamp());
            if (when >= start + length)
                break;
            midiBlock.addEvent (message, juce::jmax (0, when - start));
            ++eventIndex;
        }

        if (useDouble)
        {
            // The view borrows the preallocated block memory but is only `length` samples long, so
            // a short final block processes just the samples that remain.
            juce::AudioBuffer<double> view (blockDouble.getArrayOfWritePointers(), numChannels, length);
            // Cleared so an instrument sees silence on its inputs rather than the previous block's
            // output.
            view.clear();
            plugin.processBlock (view, midiBlock);
            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                for (int i = 0; i < length; ++i)
                    output.setSample (ch, start + i, (float) view.getSample (ch, i));
        }
        else
        {
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), numChannels, length);
            view.clear();
            plugin.processBlock (view, midiBlock);
            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                output.copyFrom (ch, start, view, ch, 0, length);
        }

        // Advanced after processing, so each block sees the position of its own first sample.
        playHead.advance (length, settings.sampleRate);
    }

    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
    return output;
}

juce::MidiMessageSequence demoBassLine (double sampleRate, double bpm, int bars)
{
    struct Step { double beat; double length; int note; int velocity; };

    // Sixteenths in one 4/4 bar; the overlapping pair slides, the loud ones accent.
    static constexpr Step pattern[] {
        { 0.0,  0.2,  36, 120 }, { 0.5,  0.2,  36, 90 },  { 1.0,  0.2,  48, 90 },
        { 1.5,  0.6,  39, 90 },  { 2.0,  0.2,  43, 120 }, { 2.5,  0.2,  36, 90 },
        { 3.0,  0.2,  46, 90 },  { 3.5,  0.2,  36, 120 },
    };

    juce::MidiMessageSequence sequence;
    // At 120 bpm and 48000 Hz a beat is 24000 samples. Bar 1's step at beat 1.5 then starts at (4
    // + 1.5) * 24000 = 132000 and ends 0.6 beats later at 146400.
    const double samplesPerBeat = 60.0 / bpm * sampleRate;
    for (int bar = 0; bar < bars; ++bar)
        for (const auto& step : pattern)
        {
            const double on = (bar * 4.0 + step.beat) * samplesPerBeat;
            const double off = on + step.length * samplesPerBeat;
            sequence.addEvent (juce::MidiMessage::noteOn (1, step.note, (juce::uint8) step.velocity), on);
            sequence.addEvent (juce::MidiMessage::noteOff (1, step.note), off);
        }

    // Sorting first lets updateMatchedPairs link each note-on to its own note-off.
    sequence.sort();
    sequence.updateMatchedPairs();
    return sequence;
}

juce::MidiMessageSequence readMidiFile (const juce::File& file, double sampleRate, double bpm, juce::String& error)
{
    juce::MidiFile midiFile;
    juce::FileInputStream in (file);
    if (! in.openedOk() || ! midiFile.readFrom (in))
    {
        error = "Cannot read MIDI file " + file.getFullPathName();
        return {};
    }

    // The file's own tempo map wins; a file without one plays at `bpm`.
    juce::MidiMessageSequence tempoEvents;
    midiFile.findAllTempoEvents (tempoEvents);
    const bool hasTempoMap = tempoEvents.getNumEvents() > 0;
    // A positive time format is ticks per quarter note. A negative (SMPTE) format falls back to
    // 960.
    const int ticksPerQuarter = midiFile.getTimeFormat() > 0 ? midiFile.getTimeFormat() : 960;
    if (hasTempoMap)
        midiFile.convertTimestampTicksToSeconds();

    juce::MidiMessageSequence result;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
        for (auto* holder : *midiFile.getTrack (t))
        {
            if (holder->message.isMetaEvent())
                continue;
            const double stamp = holder->message.getTimeStamp();
            // Without a tempo map, ticks are converted at `bpm`: 960 ticks at 480 per quarter and
            // 120 bpm is 2 quarters, or 1 second, which becomes 48000 samples at 48000 Hz.
            const double seconds = hasTempoMap ? stamp : stamp / ticksPerQuarter * 60.0 / bpm;
            auto message = holder->message;
            message.setTimeStamp (seconds * sampleRate);
            result.addEvent (message);
        }

    result.sort();
    return result;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // The output stream would otherwise open at the end of an existing file and append to it.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer now owns the stream. Until this point the unique_ptr deletes it if creating the
    // writer failed.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

std::vector<PhraseStep> generatePhrase (const PhraseRequest& request)
{
    // A fresh memory and a generator seeded from the request make the result depend only on the
    // request.
    juce::Random random (request.seed);
    PhraseMemory memory;
    const std::atomic<bool> accentActive { request.accentActive };
    return generatePhraseSteps (request.root, request.options, memory, accentActive, random);
}

std::vector<PhraseNote> layOutPhrase (const std::vector<PhraseStep>& steps, int bars, int beatsPerBar)
{
    std::vector<PhraseNote> notes;
    for (int bar = 0; bar < bars; ++bar)
        for (const auto& step : steps)
        {
            const double barStart = (double) bar * beatsPerBar;
            // The mask keeps the note within 0..127. The velocity floor of 1 stops a note-on from
            // reading as a note-off. Step times are fractions of a bar: start 0.5 and length 0.25
            // in bar 1 of 4/4 give beats 6 to 7.
            notes.push_back ({ step.note & 0x7f, juce::jlimit (1, 127, step.velocity),
                               barStart + step.start * beatsPerBar,
                               barStart + (step.start + step.length) * beatsPerBar });
        }
    return notes;
}

juce::MidiMessageSequence phraseSequence (const std::vector<PhraseNote>& notes, double sampleRate, double bpm)
{
    // The player places events on the sample at or before their beat.
    const double samplesPerBeat = 60.0 / bpm * sampleRate;
    juce::MidiMessageSequence sequence;
    for (const auto& n : notes)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (1, n.note, (juce::uint8) n.velocity),
                           std::floor (n.onBeat * samplesPerBeat));
        sequence.addEvent (juce::MidiMessage::noteOff (1, n.note), std::floor (n.offBeat * samplesPerBeat));
    }
    sequence.sort();
    sequence.updateMatchedPairs();
    return sequence;
}

bool writePhraseMidiFile (const juce::File& file, const std::vector<PhraseNote>& notes, double bpm, int numerator,
                          int denominator)
{
    constexpr int ticksPerQuarter = 960;
    juce::MidiMessageSequence track;
    // The tempo is stored as microseconds per quarter note: 120 bpm gives 500000.
    track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60000000.0 / bpm)), 0.0);
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator), 0.0);

    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, n.note, (juce::uint8) n.velocity),
                        std::round (n.onBeat * ticksPerQuarter));
        track.addEvent (juce::MidiMessage::noteOff (1, n.note), std::round (n.offBeat * ticksPerQuarter));
    }
    track.sort();
    track.updateMatchedPairs();

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarter);
    midiFile.addTrack (track);

    // Deleting the file first keeps the write from appending to old contents.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && midiFile.writeTo (out, 1);
}

juce::StringArray describeParameters (juce::AudioPluginInstance& plugin)
{
    juce::StringArray lines;
    const auto& params = plugin.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = params[i];
        juce::String id;
        // Only hosted parameters have an ID. Others print an empty ID column.
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            id = hosted->getParameterID();
        // Names are limited to 128 characters. Defaults print with three decimals.
        lines.add (juce::String (i) + "\t" + id + "\t" + p->getName (128) + "\t"
                   + juce::String (p->getDefaultValue(), 3));
    }
    return lines;
}

juce::StringArray describeIdentity (const juce::PluginDescription& d)
{
    return { "name\t" + d.name,
             "format\t" + d.pluginFormatName,
             "manufacturer\t" + d.manufacturerName,
             "version\t" + d.version,
             "category\t" + d.category,
             "instrument\t" + juce::String (d.isInstrument ? "yes" : "no"),
             "inputs\t" + juce::String (d.numInputChannels),
             "outputs\t" + juce::String (d.numOutputChannels),
             "uid\t" + juce::String::toHexString (d.uniqueId),
             "vst2-id\t" + juce::String::toHexString (d.deprecatedUid) };
}
}
