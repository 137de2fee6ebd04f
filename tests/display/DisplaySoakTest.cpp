/*
 * Soaks the display renderer: a Rig drives 60 segments of 40 frames each. Every segment publishes
 * a waveform of one of seven kinds and changes the scene, banner and tempo. Every VisualState
 * field then varies from frame to frame. The final checks only bound the frame count and the
 * particle pool, so the real result is that nothing crashes or trips a sanitizer.
 */
#include "DisplayTestSupport.h"

#include <cmath>
#include <limits>

using namespace displaytest;

// Thousands of frames through every scene and effect with hostile
// waveforms. Its worth is under AddressSanitizer and UndefinedBehaviorSanitizer
// (scripts/test.sh), which see any read past a picture or any NaN turned
// into an integer.
TEST (DisplaySoak, EveryPathWithHostileWaveforms)
{
    Rig rig;
    auto& r = rig.renderer;
    // A fixed seed makes the noise waveforms, and so any failure, repeat exactly.
    juce::Random random (99);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Kinds 2 to 5 give non-finite, huge or denormal samples. Kind 6 falls to the default case, a
    // flat mid-level wave.
    auto waveformOfKind = [&] (int kind)
    {
        DisplayRenderer::Waveform w {};
        for (size_t i = 0; i < w.size(); ++i)
        {
            switch (kind)
            {
                case 0:  w[i] = random.nextDouble() * 5.0 - 2.0; break;                // noise past both rails
                case 1:  w[i] = (i % 2 == 0) ? 0.0 : 1.0; break;                       // rail to rail
                case 2:  w[i] = nan; break;
                case 3:  w[i] = (i % 3 == 0) ? inf : (i % 3 == 1 ? -inf : nan); break;
                case 4:  w[i] = (i % 7 == 0) ? 1e308 : -1e308; break;
                case 5:  w[i] = std::numeric_limits<double>::denorm_min(); break;
                default: w[i] = 0.5; break;
            }
        }
        return w;
    };

    // Besides 0 to 2 and the idle -1, the list holds 5 and -7, so scene ids the renderer does not
    // draw are driven too.
    const int scenes[] = { 0, 1, 2, -1, 5, -7 };
    constexpr int segments = 60, framesPerSegment = 40;

    for (int segment = 0; segment < segments; ++segment)
    {
        rig.publish (waveformOfKind (segment % 7));

        // Every fifth segment toggles instead of setting a scene, so toggleScene's snapshot and
        // fade start from whatever is shown at that moment.
        if (segment % 5 == 4)
            r.toggleScene();
        else
            r.setScene (scenes[segment % 6]);

        if (segment % 4 == 1) r.showLearningBanner();
        if (segment % 9 == 8) r.hideLearningBanner();
        r.setTempo (segment % 3 == 0 ? 200.0 : 120.0);

        for (int f = 0; f < framesPerSegment; ++f)
        {
            VisualState vs;
            // In segments where segment % 8 == 3, the host plays only for the first five frames,
            // so stop handling and its fade begin mid-segment.
            vs.hostPlaying = (segment % 8) != 3 || f < 5;             // stops mid-segment now and then
            vs.eighthToggle = (f / 4) % 2 == 0;
            vs.sixteenthToggle = (f / 2) % 2 == 0;
            vs.sixteenthPulse = f % 2 == 0;
            vs.legato = (segment / 2) % 2 == 1;
            vs.accent = (f % 11) < 3 || segment % 6 == 5;
            vs.diablo = segment % 3 == 2;
            // Cutoff sweeps 0 to 1 in hundredths, shifted per segment. Resonance is pinned at 1
            // every fourth segment.
            vs.cutoff = (float) ((segment * 7 + f) % 101) / 100.0f;
            vs.resonance = segment % 4 == 0 ? 1.0f : (float) (f % 101) / 100.0f;
            vs.decay = (float) (segment % 11) / 10.0f;
            vs.accentAmount = 0.5f + (float) (segment % 6) / 10.0f;
            r.renderFrame (vs);

            if (f == 20 && segment % 10 == 7)
                rig.publish (waveformOfKind ((segment + f) % 7));   // a new cycle mid-way
        }
    }

    // Stopped frames do not advance frameCounter, which the transition test also relies on. So
    // only a lower bound of half the 2400 frames is checked.
    EXPECT_GT (r.frameCounter, segments * framesPerSegment / 2);
    EXPECT_GE (r.particles.size(), 25u);
    EXPECT_LE (r.particles.size(), 50u);
}
