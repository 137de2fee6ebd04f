#pragma once

// What the editor tells the renderer about the plug-in once per frame: the
// transport and beat flags, the note flags and a few parameter values.
struct VisualState
{
    bool hostPlaying = false;
    bool eighthToggle = false;
    bool sixteenthToggle = false;
    bool sixteenthPulse = false;
    bool legato = false;
    bool accent = false;
    bool diablo = false;
    float cutoff = 0.0f;
    float resonance = 0.0f;
    float decay = 0.0f;
    float accentAmount = 0.0f;   // the accent parameter, raised to at least 0.5
};
