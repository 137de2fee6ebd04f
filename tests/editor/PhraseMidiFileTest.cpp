/*
 * Checks PhraseMidiFile::build byte for byte against hand-built Standard MIDI Files.
 * fileWithNoteEvents supplies the parts every file shares: the header chunk, a track opening with
 * tempo and time signature, and the end of track after the given note events. Each case therefore
 * lists only its note events. step builds a PhraseStep from a note, a start and a length in bars,
 * and a velocity.
 */
#include "PhraseMidiFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Bytes = std::vector<int>;

    // Each byte is read through uint8 so that values above 127 stay positive and compare equal to
    // the hex literals.
    Bytes bytesOf (const juce::MemoryBlock& block)
    {
        Bytes result;
        for (size_t i = 0; i < block.getSize(); ++i)
            result.push_back ((int) (juce::uint8) block[i]);
        return result;
    }

    // The whole file around the given note events: header, tempo and time
    // signature first, end of track last.
    Bytes fileWithNoteEvents (const Bytes& noteEvents)
    {
        Bytes track { 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                      0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 };
        track.insert (track.end(), noteEvents.begin(), noteEvents.end());
        track.insert (track.end(), { 0x00, 0xFF, 0x2F, 0x00 });

        Bytes file { 0x4D, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 1, 0, 1, 0x03, 0xC0, 0x4D, 0x54, 0x72, 0x6B };
        const auto n = track.size();
        // The chunk length goes in four bytes, most significant first; for example, a 28-byte
        // track gives 0, 0, 0, 0x1C.
        file.insert (file.end(), { (int) (n >> 24) & 0xFF, (int) (n >> 16) & 0xFF, (int) (n >> 8) & 0xFF, (int) n & 0xFF });
        file.insert (file.end(), track.begin(), track.end());
        return file;
    }

    PhraseStep step (int note, double start, double length, int velocity)
    {
        PhraseStep s;
        s.note = note;
        s.start = start;
        s.length = length;
        s.velocity = velocity;
        return s;
    }
}

TEST (PhraseMidiFile, OneQuarterNoteGivesTheFiftyByteFile)
{
    // The track length 0x1C is 28: 7 bytes for the tempo, 8 for the time signature, 4 for the
    // note-on, 5 for the note-off and 4 for the end of track. With 22 bytes of header, track tag
    // and length, the file totals 50.
    const Bytes expected {
        0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x03, 0xC0,
        0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x1C,
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
        0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60,
        0x00, 0x90, 0x30, 0x5A,
        0x87, 0x40, 0x80, 0x30, 0x00,
        0x00, 0xFF, 0x2F, 0x00,
    };

    EXPECT_EQ (bytesOf (PhraseMidiFile::build ({ step (48, 0.0, 0.25, 90) })), expected);
}

// Event order, running status and the byte limits, each as the note events
// that follow the tempo and time signature.
TEST (PhraseMidiFile, PhrasesBecomeTheseNoteEvents)
{
    struct Case
    {
        const char* what;
        std::vector<PhraseStep> phrase;
        Bytes noteEvents;
    };

    // Start and length count bars, so 0.25 is 960 ticks and 0.3 is 1152 (960 + 192, as the slide
    // case shows). A velocity is cut to its low byte before it is limited to 127: 0x1C8 keeps
    // 0xC8, which is 200 and becomes 0x7F, while 0x105 keeps 5. Notes keep their low seven bits,
    // so 130 becomes 2.
    const Case cases[] {
        { "slide: both note-ons before the first note-off, the second without its status byte",
          { step (48, 0.0, 0.3, 90), step (50, 0.25, 0.25, 90) },
          { 0x00, 0x90, 0x30, 0x5A,   0x87, 0x40, 0x32, 0x5A,   // delta 960
            0x81, 0x40, 0x80, 0x30, 0x00,   0x86, 0x00, 0x32, 0x00 } }, // deltas 192, 768

        { "same note overlapping: an extra note-off just before the second note-on, the first's own later",
          { step (48, 0.0, 0.3, 90), step (48, 0.25, 0.25, 120) },
          { 0x00, 0x90, 0x30, 0x5A,
            0x87, 0x40, 0x80, 0x30, 0x00,   0x00, 0x90, 0x30, 0x78,
            0x81, 0x40, 0x80, 0x30, 0x00,   0x86, 0x00, 0x30, 0x00 } },

        { "contiguous steps: the note-off comes first on the shared tick",
          { step (48, 0.0, 0.25, 90), step (50, 0.25, 0.25, 90) },
          { 0x00, 0x90, 0x30, 0x5A,   0x87, 0x40, 0x80, 0x30, 0x00,
            0x00, 0x90, 0x32, 0x5A,   0x87, 0x40, 0x80, 0x32, 0x00 } },

        { "a bar is 3840 ticks",
          { step (36, 1.0, 0.5, 90) },
          { 0x9E, 0x00, 0x90, 0x24, 0x5A,   0x8F, 0x00, 0x80, 0x24, 0x00 } }, // deltas 3840, 1920

        { "velocity 120", { step (48, 0.0, 0.25, 120) }, { 0x00, 0x90, 0x30, 0x78, 0x87, 0x40, 0x80, 0x30, 0x00 } },
        { "velocity 200 is limited", { step (48, 0.0, 0.25, 200) }, { 0x00, 0x90, 0x30, 0x7F, 0x87, 0x40, 0x80, 0x30, 0x00 } },
        { "only the velocity's low byte counts", { step (48, 0.0, 0.25, 0x1C8) }, { 0x00, 0x90, 0x30, 0x7F, 0x87, 0x40, 0x80, 0x30, 0x00 } },
        { "low byte 5 of a large velocity", { step (48, 0.0, 0.25, 0x105) }, { 0x00, 0x90, 0x30, 0x05, 0x87, 0x40, 0x80, 0x30, 0x00 } },
        { "note 130 keeps its low seven bits", { step (130, 0.0, 0.25, 90) }, { 0x00, 0x90, 0x02, 0x5A, 0x87, 0x40, 0x80, 0x02, 0x00 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (PhraseMidiFile::build (c.phrase)), fileWithNoteEvents (c.noteEvents)) << c.what;
}
