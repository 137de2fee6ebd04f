/*
 * Builds the read-only pictures that renderers share: the dancer sheet, inflated and packed to one
 * bit per pixel, and the ring quarter, reduced to 0 or 1 per pixel. Both go through one helper
 * that makes a resource on the first request for a source and returns that same object afterwards.
 */
#include "SharedResources.h"

#include "DisplayPictures.h"

#include <map>
#include <mutex>
#include <utility>

namespace
{
    using Key = std::pair<const void*, std::size_t>;

    // Kept for the life of the process; processors may be built on any thread.
    template <typename Resource, typename Make>
    std::shared_ptr<const Resource> shared (const EmbeddedData& source, Make&& make)
    {
        // Each instantiation of the helper has its own lock and map. Entries are never removed, so
        // results live as long as the process.
        static std::mutex lock;
        static std::map<Key, std::shared_ptr<const Resource>> made;

        const std::lock_guard<std::mutex> guard (lock);
        auto& entry = made[Key { source.data, source.size }];
        // make runs under the lock, so a second thread asking for the same source waits and gets
        // the first one's object; if make throws, the entry stays null and the next call retries.
        if (entry == nullptr)
            entry = std::make_shared<const Resource> (make());
        return entry;
    }
}

void SilhouetteSheet::unpackRows (int firstRow, int rowCount, std::uint8_t* destination) const
{
    for (int r = 0; r < rowCount; ++r)
    {
        const auto* in = bits.data() + (std::size_t) (firstRow + r) * bytesPerRow;
        auto* out = destination + (std::size_t) r * width;

        for (int b = 0; b < bytesPerRow; ++b)
            for (int k = 0; k < 8; ++k)
                out[b * 8 + k] = ((in[b] >> k) & 1) != 0 ? 4 : 0;
    }
}

std::shared_ptr<const SilhouetteSheet> sharedSilhouetteSheet (const EmbeddedData& stream)
{
    return shared<SilhouetteSheet> (stream, [&stream]
    {
        SilhouetteSheet sheet;
        sheet.bits.assign ((std::size_t) SilhouetteSheet::rows * SilhouetteSheet::bytesPerRow, 0);

        // Inflated a slice at a time and packed as it comes; what the stream
        // does not reach stays empty.
        constexpr int rowsPerSlice = 281;
        std::vector<std::uint8_t> slice ((std::size_t) rowsPerSlice * SilhouetteSheet::width);
        InflatingReader reader (stream);

        // 49456 rows are exactly 176 slices of 281, so each slice asks for its full 281 * 200
        // bytes.
        for (int row = 0; row < SilhouetteSheet::rows; row += rowsPerSlice)
        {
            const int count = std::min (rowsPerSlice, SilhouetteSheet::rows - row);
            std::fill (slice.begin(), slice.end(), (std::uint8_t) 0);
            const auto got = reader.read (slice.data(), (std::size_t) count * SilhouetteSheet::width);
            sheet.inflatedBytes += got;

            for (int r = 0; r < count; ++r)
            {
                const auto* in = slice.data() + (std::size_t) r * SilhouetteSheet::width;
                auto* out = sheet.bits.data() + (std::size_t) (row + r) * SilhouetteSheet::bytesPerRow;

                for (int b = 0; b < SilhouetteSheet::bytesPerRow; ++b)
                {
                    std::uint8_t packed = 0;
                    for (int k = 0; k < 8; ++k)
                        packed = (std::uint8_t) (packed | ((in[b * 8 + k] != 0 ? 1 : 0) << k));
                    out[b] = packed;
                }
            }

            // A short read ends inflation; later rows keep the zeros from the assign above.
            if (got < (std::size_t) count * SilhouetteSheet::width)
                break;
        }

        return sheet;
    });
}

std::shared_ptr<const RingQuarter> sharedRingQuarter (const EmbeddedData& picture, int expectedSize)
{
    return shared<RingQuarter> (picture, [&picture, expectedSize]
    {
        RingQuarter quarter;
        const auto decoded = decodePicture (picture);
        if (! decoded.isValid() || decoded.getWidth() != expectedSize || decoded.getHeight() != expectedSize)
            return quarter;

        // Read in place: opaque black is the same word premultiplied or not.
        const auto argb = decoded.convertedToFormat (juce::Image::ARGB);
        const juce::Image::BitmapData bits (argb, juce::Image::BitmapData::readOnly);
        quarter.size = expectedSize;
        quarter.ring.resize ((std::size_t) expectedSize * (std::size_t) expectedSize);

        for (int y = 0; y < expectedSize; ++y)
        {
            auto* out = quarter.ring.data() + (std::size_t) y * (std::size_t) expectedSize;
            for (int x = 0; x < expectedSize; ++x)
                out[x] = reinterpret_cast<const juce::PixelARGB*> (bits.getPixelPointer (x, y))->getInARGBMaskOrder() == 0xff000000u ? 1 : 0;
        }

        return quarter;
    });
}
