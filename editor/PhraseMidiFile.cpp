#include "PhraseMidiFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace PhraseMidiFile
{
    namespace
    {
        constexpr double microsecondsPerQuarterNote = 500000.0; // 120 BPM

        double barsToTicks (double bars) { return bars * ticksPerQuarterNote * quarterNotesPerBar; }

        juce::uint8 noteByte (int note) { return (juce::uint8) (note & 0x7f); }

        // The low byte of the velocity, limited to what MIDI can carry.
        juce::uint8 velocityByte (int velocity) { return (juce::uint8) juce::jmin (velocity & 0xff, 127); }
    }

    juce::MemoryBlock build (const std::vector<PhraseStep>& phrase)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent ((int) microsecondsPerQuarterNote), 0.0);
        track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

        // Raw bytes rather than noteOn/noteOff: those assert on note numbers
        // the phrase may hold, and the file masks them anyway. An event added
        // at a time already in use goes after the events there, so a note-off
        // ending one step precedes a note-on starting the next on that tick.
        for (const auto& step : phrase)
        {
            const auto start = barsToTicks (step.start);
            track.addEvent (juce::MidiMessage (0x90, noteByte (step.note), velocityByte (step.velocity)), start);
            track.addEvent (juce::MidiMessage (0x80, noteByte (step.note), 0), barsToTicks (step.length) + start);
        }

        // A repeated note that overlaps itself gets a note-off just before
        // its second note-on.
        track.updateMatchedPairs();

        juce::MidiFile file;
        file.setTicksPerQuarterNote (ticksPerQuarterNote);
        file.addTrack (track);

        juce::MemoryOutputStream out;
        file.writeTo (out, 1);
        return out.getMemoryBlock();
    }
}
