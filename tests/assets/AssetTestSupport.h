#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "KorvaneAssets.h"

#include <string>
#include <vector>

// Access to the embedded files by their original file name, decoded the way
// the plug-in decodes them.
namespace assettest
{
    struct Embedded
    {
        const char* data = nullptr;
        int size = 0;
    };

    inline Embedded embedded (const juce::String& fileName)
    {
        for (int i = 0; i < KorvaneAssets::namedResourceListSize; ++i)
            if (fileName == KorvaneAssets::originalFilenames[i])
            {
                Embedded e;
                e.data = KorvaneAssets::getNamedResource (KorvaneAssets::namedResourceList[i], e.size);
                return e;
            }

        return {};
    }

    inline juce::StringArray embeddedFileNames()
    {
        juce::StringArray names;

        for (int i = 0; i < KorvaneAssets::namedResourceListSize; ++i)
            names.add (KorvaneAssets::originalFilenames[i]);

        names.sort (false);
        return names;
    }

    // Always ARGB, so pixel words can be read the same way from every picture.
    inline juce::Image decode (const void* data, size_t size)
    {
        auto image = juce::ImageFileFormat::loadFrom (data, size);
        return image.isValid() ? image.convertedToFormat (juce::Image::ARGB) : image;
    }

    inline juce::Image decodeEmbedded (const juce::String& fileName)
    {
        const auto e = embedded (fileName);
        return e.data == nullptr ? juce::Image() : decode (e.data, (size_t) e.size);
    }

    // Inflates a zlib stream the way the renderer does: to its end, length unknown.
    inline juce::MemoryBlock inflate (const void* data, size_t size)
    {
        juce::MemoryInputStream compressed (data, size, false);
        juce::GZIPDecompressorInputStream unzipper (&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
        juce::MemoryBlock out;
        juce::MemoryOutputStream sink (out, false);
        sink.writeFromInputStream (unzipper, -1);
        sink.flush();
        return out;
    }

    // Premultiplied 0xAARRGGBB words of a decoded picture.
    inline juce::uint32 argb (const juce::Image::BitmapData& bits, int x, int y)
    {
        return reinterpret_cast<const juce::PixelARGB*> (bits.getPixelPointer (x, y))->getNativeARGB();
    }

    inline juce::uint8 alpha (const juce::Image::BitmapData& bits, int x, int y)
    {
        return reinterpret_cast<const juce::PixelARGB*> (bits.getPixelPointer (x, y))->getAlpha();
    }
}
