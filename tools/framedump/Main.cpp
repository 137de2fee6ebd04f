// korvane_framedump <folder> [frames]
//
// Renders the display through the renderer exactly as the editor drives it
// and writes one PNG per situation: each scene playing, the idle picture,
// a transition, the accent shake with its heavy trace, the legato wave and
// trails, the zoom-out into the panel and the learning banner.

#include "DisplayRenderer.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
    using Waveform = DisplayRenderer::Waveform;

    // A bass-like cycle: a saw with a resonant ripple, as the voices give.
    Waveform bassCycle (double amplitude)
    {
        // The array's fixed size sets how finely one picture of the wave is sampled; it starts all
        // zeros and every slot is then overwritten.
        Waveform w {};
        for (size_t i = 0; i < w.size(); ++i)
        {
            // t runs over [0, 1) across the array and both terms use t * 2, so the array holds two
            // saw cycles; at i = size / 4, t = 0.25, fmod (0.5, 1) = 0.5 and saw = 0.
            const double t = (double) i / (double) w.size();
            const double saw = 2.0 * std::fmod (t * 2.0, 1.0) - 1.0;
            // A sine of 14 periods across the whole array, damped by an exponential that restarts
            // with each saw cycle, so the ripple is strongest just after each reset.
            const double ripple = std::sin (t * 2.0 * 3.14159265358979 * 14.0) * std::exp (-std::fmod (t * 2.0, 1.0) * 4.0);
            // Since |saw| and |ripple| are at most 1, the mix stays within [-1, 1] and is mapped,
            // inverted, around 0.5; with amplitude 0.8 the values span 0.1 to 0.9.
            w[i] = 0.5 - 0.5 * amplitude * (0.7 * saw + 0.3 * ripple);
        }
        return w;
    }

    // Alternates 0 and 1 on every sample, the widest swing of the [0, 1] range that bassCycle
    // stays inside.
    Waveform railToRail()
    {
        Waveform w {};
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = (i % 2 == 0) ? 0.0 : 1.0;
        return w;
    }

    // One renderer with its own image and waveform buffer; the renderer is handed the image and
    // the buffer's address in the constructor, and being declared after them it is destroyed
    // before them.
    class Dump
    {
    public:
        explicit Dump (const juce::File& folderToUse) : folder (folderToUse)
        {
            // A fixed seed gives each run the same random draws, so shots from separate runs can
            // be compared.
            renderer.seedRandom (1234);
            renderer.initialise (image, &waveform, DisplayAssets::embedded());
            // Every situation starts with the 0.8-amplitude bass cycle already published.
            publish (bassCycle (0.8));
        }

        void publish (const Waveform& w)
        {
            // The write side is filled before publish is called, so the renderer is handed a
            // complete cycle.
            waveform.writeBuffer() = w;
            waveform.publish();
        }

        // Draws the same state frames times; only the last frame stays in the image, and the
        // earlier ones advance whatever the renderer carries from frame to frame.
        void run (int frames, const VisualState& vs)
        {
            for (int i = 0; i < frames; ++i)
                renderer.renderFrame (vs);
        }

        // The old file is deleted first because juce::FileOutputStream appends to an existing
        // file.
        void write (const juce::String& name)
        {
            auto file = folder.getChildFile (name + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;

            // A failed write is only reported; main still adds the image to the sheet.
            if (! out.openedOk() || ! png.writeImageToStream (image, out))
                std::cerr << "could not write " << file.getFullPathName() << "\n";
            else
                std::cout << file.getFullPathName() << "\n";
        }

        // Cleared ARGB at 736 x 144; writeSheet's cell sizes are built on these numbers.
        juce::Image image { juce::Image::ARGB, 736, 144, true };
        DisplayRenderer::WaveformBuffer waveform;
        DisplayRenderer renderer;
        juce::File folder;
    };

    // Every shot on one labelled sheet, two to a row.
    void writeSheet (const juce::File& file, const std::vector<std::pair<juce::String, juce::Image>>& shots)
    {
        // A cell is a shot plus 16 px across and 28 down for the 18 px label and gap; rows round
        // up, so the 22 shots main takes give 11 rows and a 1520 x 1908 sheet.
        const int cellW = 736 + 16, cellH = 144 + 28;
        const int rows = ((int) shots.size() + 1) / 2;
        juce::Image sheet (juce::Image::ARGB, cellW * 2 + 16, cellH * rows + 16, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff404048));
        g.setFont (14.0f);

        for (size_t i = 0; i < shots.size(); ++i)
        {
            // Even indices go to the left column and odd ones to the right; the label sits at y
            // and the image 20 px below it.
            const int x = 16 + (int) (i % 2) * cellW, y = 8 + (int) (i / 2) * cellH;
            g.setColour (juce::Colours::white);
            g.drawText (shots[i].first, x, y, 736, 18, juce::Justification::left);
            g.drawImageAt (shots[i].second, x, y + 20);
        }

        // Deleted first for the same append reason as Dump::write; here a failed write goes
        // unreported.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (sheet, out);
        std::cout << file.getFullPathName() << "\n";
    }

    // The host is playing, with decay 0.3 and accent amount 0.5 fixed; every other field keeps its
    // VisualState default.
    VisualState playing (float cutoff = 0.5f, float resonance = 0.5f)
    {
        VisualState vs;
        vs.hostPlaying = true;
        vs.cutoff = cutoff;
        vs.resonance = resonance;
        vs.decay = 0.3f;
        vs.accentAmount = 0.5f;
        return vs;
    }
}

int main (int argc, char** argv)
{
    // Without a folder argument the exit code is 2.
    if (argc < 2)
    {
        std::cerr << "usage: korvane_framedump <folder> [frames]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::pair<juce::String, juce::Image>> shots;
    // A relative folder is taken from the working directory; getChildFile returns an absolute path
    // unchanged.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    // Defaults to 120 frames; a non-numeric or sub-1 argument becomes 1, as atoi gives 0 for text.
    const int frames = argc > 2 ? juce::jmax (1, std::atoi (argv[2])) : 120;

    // Each situation starts from a fresh renderer so they do not leak into
    // one another.
    auto situation = [&] (const juce::String& name, std::function<void (Dump&)> body)
    {
        // A fresh Dump per shot; createCopy takes a deep copy, since copies of a juce::Image share
        // pixels.
        Dump d (folder);
        body (d);
        d.write (name);
        shots.emplace_back (name, d.image.createCopy());
    };

    // A default VisualState stands for a stopped host; three frames are drawn.
    situation ("idle_host_stopped", [&] (Dump& d) { d.run (3, VisualState {}); });

    for (int scene = 0; scene < 3; ++scene)
    {
        // The lambda captures scene by reference, which holds because situation runs the body at
        // once.
        situation ("scene" + juce::String (scene) + "_playing", [&] (Dump& d)
        {
            d.renderer.setScene (scene);
            d.run (frames, playing (0.6f, 0.5f));
        });
    }

    situation ("scene0_cutoff_high_palette_change", [&] (Dump& d)
    {
        d.renderer.setScene (0);
        // A fixed 400 frames at full cutoff, whatever the frames argument says.
        d.run (400, playing (1.0f, 0.5f));
    });

    situation ("scene1_offbeat_orange", [&] (Dump& d)
    {
        d.renderer.setScene (1);
        auto vs = playing();
        d.run (frames, vs);
        // The shot is the single frame drawn after the toggle is raised.
        vs.sixteenthToggle = true;
        d.run (1, vs);
    });

    situation ("scene2_fast_tempo_many_faces", [&] (Dump& d)
    {
        d.renderer.setScene (2);
        // Tempo 190 and three times the usual frame count.
        d.renderer.setTempo (190.0);
        d.run (frames * 3, playing (0.5f, 1.0f));
    });

    situation ("scene0_legato_wave_diablo", [&] (Dump& d)
    {
        d.renderer.setScene (0);
        auto vs = playing (1.0f, 0.5f);
        vs.legato = true;
        vs.diablo = true;
        d.run (frames, vs);
    });

    situation ("scene1_legato_wave", [&] (Dump& d)
    {
        d.renderer.setScene (1);
        auto vs = playing (0.6f, 0.5f);
        vs.legato = true;
        d.run (frames, vs);
    });

    situation ("scene2_legato_trails", [&] (Dump& d)
    {
        d.renderer.setScene (2);
        auto vs = playing (0.5f, 0.5f);
        vs.legato = true;
        vs.decay = 0.8f;
        d.run (frames, vs);
    });

    situation ("scene1_accent_shake_rail_trace", [&] (Dump& d)
    {
        d.renderer.setScene (1);
        d.run (frames, playing());
        // The rail-to-rail wave replaces the bass cycle just before the two accented frames, so
        // the trace is drawn from it.
        d.publish (railToRail());
        auto vs = playing();
        vs.accent = true;
        vs.accentAmount = 1.0f;
        d.run (2, vs);
    });

    situation ("scene0_accent_heavy_trace", [&] (Dump& d)
    {
        d.renderer.setScene (0);
        auto vs = playing();
        vs.accent = true;
        d.run (frames, vs);
    });

    // Each shot is taken this many frames after the accent starts.
    for (int step : { 2, 4, 7, 12 })
    {
        situation ("zoom_out_frame" + juce::String (step), [&] (Dump& d)
        {
            d.renderer.setScene (1);
            d.run (frames, playing());
            auto vs = playing (0.5f, 1.0f);
            vs.accent = true;
            d.run (step, vs);
        });
    }

    situation ("transition_to_idle_frame3", [&] (Dump& d)
    {
        d.renderer.setScene (2);
        d.run (frames, playing());
        // Only three stopped frames follow play, so the shot is caught part way into the change.
        d.run (3, VisualState {});
    });

    situation ("transition_back_frame7", [&] (Dump& d)
    {
        d.renderer.setScene (2);
        d.run (frames, playing());
        d.run (20, VisualState {});
        // Twenty stopped frames, then seven playing frames, so the shot is part way back.
        d.run (7, playing());
    });

    for (int clock : { 22, 90, 200 })
    {
        situation ("banner_clock" + juce::String (clock), [&] (Dump& d)
        {
            d.renderer.setScene (0);
            d.run (frames, playing());
            // The banner is raised after the warm-up, and each shot comes clock frames later.
            d.renderer.showLearningBanner();
            d.run (clock, playing());
        });
    }

    situation ("banner_over_idle", [&] (Dump& d)
    {
        d.renderer.showLearningBanner();
        // Here the banner is raised on a fresh renderer that never plays, then 210 stopped frames
        // follow.
        d.run (210, VisualState {});
    });

    // The sheet goes into the same folder and holds the shots in the order they were taken.
    writeSheet (folder.getChildFile ("all.png"), shots);
    return 0;
}
