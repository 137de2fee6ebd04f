#pragma once

// One note of a phrase. Positions and lengths are in bars from the phrase
// start, so the same phrase fits any time signature.
struct PhraseStep
{
    int note = 0;
    double start = 0.0;
    double length = 0.0;
    int velocity = 90;
    bool sounding = false; // the player has sent the note-on and not yet the note-off
};
