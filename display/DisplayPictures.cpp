/*
 * Turns embedded picture data into the forms the renderer reads. decodePicture hands PNG bytes to
 * the framework's image cache, pictureWords flattens an image of an exact size into straight ARGB
 * words, and InflatingReader streams zlib data out in chunks. Missing data, meaning a null pointer
 * or zero size, yields an empty image or a reader that returns 0, so callers check for emptiness
 * rather than errors.
 */
#include "DisplayPictures.h"

std::vector<std::uint32_t> pictureWords (const juce::Image& picture, int width, int height)
{
    if (! picture.isValid() || picture.getWidth() != width || picture.getHeight() != height)
        return {};

    // Opaque PNGs decode to 24-bit RGB; the conversion gives every picture
    // 32-bit pixels, premultiplied as the framework keeps them.
    const auto argb = picture.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData bits (argb, juce::Image::BitmapData::readOnly);

    std::vector<std::uint32_t> words ((size_t) width * (size_t) height);

    for (int y = 0; y < height; ++y)
    {
        auto* out = words.data() + (size_t) y * (size_t) width;

        for (int x = 0; x < width; ++x)
        {
            auto pixel = *reinterpret_cast<const juce::PixelARGB*> (bits.getPixelPointer (x, y));
            // Unpremultiplying restores the straight colour channels that the callers expect.
            pixel.unpremultiply();
            out[x] = pixel.getInARGBMaskOrder();
        }
    }

    return words;
}

juce::Image decodePicture (const EmbeddedData& data)
{
    if (data.data == nullptr || data.size == 0)
        return {};

    return juce::ImageCache::getFromMemory (data.data, (int) data.size);
}

InflatingReader::InflatingReader (const EmbeddedData& stream)
{
    if (stream.data == nullptr || stream.size == 0)
        return;

    // The false flag means the stream keeps no copy of its own, so the data must outlive the
    // reader. compressed is declared before inflater, so inflater is destroyed first.
    compressed = std::make_unique<juce::MemoryInputStream> (stream.data, stream.size, false);
    inflater = std::make_unique<juce::GZIPDecompressorInputStream> (compressed.get(), false,
                                                                    juce::GZIPDecompressorInputStream::zlibFormat);
}

std::size_t InflatingReader::read (std::uint8_t* destination, std::size_t size)
{
    if (inflater == nullptr)
        return 0;

    std::size_t done = 0;

    while (done < size)
    {
        // At most 1 MiB is asked for per call, which keeps the int count in range for any size. A
        // result of 0 or less ends the loop.
        const auto got = inflater->read (destination + done, (int) std::min<std::size_t> (size - done, 1 << 20));
        if (got <= 0)
            break;

        done += (std::size_t) got;
    }

    return done;
}
