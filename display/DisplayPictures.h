#pragma once

#include "DisplayAssets.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Straight (not premultiplied) 0xAARRGGBB words of a picture, row by row.
// Empty when the picture is null or not exactly width x height: a picture of
// another size counts as not loaded, so no caller can read past its end.
std::vector<std::uint32_t> pictureWords (const juce::Image& picture, int width, int height);

// Decodes embedded PNG data through the framework's image cache.
juce::Image decodePicture (const EmbeddedData& data);

// Inflates a zlib stream into exactly `size` bytes; bytes past the end of a
// short stream stay zero. Returns the number of bytes inflated.
std::size_t inflateInto (const EmbeddedData& stream, std::uint8_t* destination, std::size_t size);
