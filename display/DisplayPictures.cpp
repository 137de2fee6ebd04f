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

std::size_t inflateInto (const EmbeddedData& stream, std::uint8_t* destination, std::size_t size)
{
    if (stream.data == nullptr || stream.size == 0 || destination == nullptr)
        return 0;

    juce::MemoryInputStream compressed (stream.data, stream.size, false);
    juce::GZIPDecompressorInputStream inflater (&compressed, false,
                                                juce::GZIPDecompressorInputStream::zlibFormat);
    std::size_t done = 0;

    while (done < size)
    {
        const auto chunk = (int) std::min<std::size_t> (size - done, 1 << 20);
        const auto got = inflater.read (destination + done, chunk);

        if (got <= 0)
            break;

        done += (std::size_t) got;
    }

    return done;
}
