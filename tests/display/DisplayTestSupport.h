/*
 * Shared fixtures for the display tests. A Rig owns a 736 by 144 ARGB image, a waveform buffer and
 * a DisplayRenderer that is seeded and bound to both. It offers helpers to publish waveforms, run
 * frames, and read or fill raw pixel words. stopped and playing build the VisualState inputs most
 * tests start from. Pixels are read and written straight from the bitmap as 32-bit words, so
 * expected values are written in that layout.
 */
#pragma once

#include "DisplayRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace displaytest
{
    constexpr int W = 736;
    constexpr int H = 144;
    constexpr std::uint32_t black = 0xff000000u;
    constexpr std::uint32_t white = 0xffffffffu;
    constexpr std::uint32_t seed = 20240611u;   // every test renderer draws the same random numbers

    // A default VisualState; the tests rely on its hostPlaying being false, which is treated as
    // the host being stopped.
    inline VisualState stopped()
    {
        return {};
    }

    inline VisualState playing (float cutoff = 0.5f, float resonance = 0.5f)
    {
        VisualState vs;
        vs.hostPlaying = true;
        vs.cutoff = cutoff;
        vs.resonance = resonance;
        vs.accentAmount = 0.5f;
        return vs;
    }

    // A renderer bound to its own display image and waveform, loaded with the
    // plug-in's pictures unless a test swaps some of them.
    struct Rig
    {
        // Members are declared in the order image, waveform, renderer, so all exist before the
        // body binds them. Seeding comes before initialise so everything drawn from the renderer's
        // generator follows the seed. Passing false binds no waveform buffer.
        explicit Rig (bool withWaveform = true, const DisplayAssets& assets = DisplayAssets::embedded())
        {
            renderer.seedRandom (seed);
            renderer.initialise (image, withWaveform ? &waveform : nullptr, assets);
        }

        void publish (const DisplayRenderer::Waveform& w)
        {
            waveform.writeBuffer() = w;
            waveform.publish();
        }

        void publish (double everywhere)
        {
            DisplayRenderer::Waveform w;
            w.fill (everywhere);
            publish (w);
        }

        void frames (const VisualState& vs, int count = 1)
        {
            for (int i = 0; i < count; ++i)
                renderer.renderFrame (vs);
        }

        // Each call maps the image anew; whole-picture scans should use countPixels, which maps it
        // once.
        std::uint32_t pixel (int x, int y) const
        {
            const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
            return *reinterpret_cast<const std::uint32_t*> (bits.getPixelPointer (x, y));
        }

        // Loops over W by H, so the bound image must have the rig's size. getPixelPointer follows
        // the image's line stride, so padded rows are handled.
        void fill (std::uint32_t word)
        {
            const juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    *reinterpret_cast<std::uint32_t*> (bits.getPixelPointer (x, y)) = word;
        }

        int countPixels (const std::function<bool (std::uint32_t, int x, int y)>& match) const
        {
            const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
            int n = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (match (*reinterpret_cast<const std::uint32_t*> (bits.getPixelPointer (x, y)), x, y))
                        ++n;
            return n;
        }

        juce::Image image { juce::Image::ARGB, W, H, true };
        DisplayRenderer::WaveformBuffer waveform;
        DisplayRenderer renderer;
    };

    // Opaque grey with level in every colour channel, e.g. grey (0x20) is 0xff202020. level must
    // stay within 0 to 255, or it spills into the neighbouring channel.
    inline std::uint32_t grey (int level)
    {
        const auto v = (std::uint32_t) level;
        return 0xff000000u | (v << 16) | (v << 8) | v;
    }
}
