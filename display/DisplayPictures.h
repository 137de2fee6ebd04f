#pragma once

#include "DisplayAssets.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

// Straight (not premultiplied) 0xAARRGGBB words of a picture, row by row.
// Empty when the picture is null or not exactly width x height: a picture of
// another size counts as not loaded, so no caller can read past its end.
std::vector<std::uint32_t> pictureWords (const juce::Image& picture, int width, int height);

// Decodes embedded PNG data through the framework's image cache.
juce::Image decodePicture (const EmbeddedData& data);

// Reads a zlib stream's inflated bytes in order. A missing or short stream
// simply runs out.
class InflatingReader
{
public:
    explicit InflatingReader (const EmbeddedData& stream);

    // Fills up to size bytes; returns how many it filled.
    std::size_t read (std::uint8_t* destination, std::size_t size);

private:
    std::unique_ptr<juce::MemoryInputStream> compressed;
    std::unique_ptr<juce::GZIPDecompressorInputStream> inflater;
};
