/*
 * Scales a canvas picture into an RGB image of a given size by nearest-neighbour sampling. Only
 * the requested area is redrawn, so the rest keeps its earlier content. The column table is
 * rebuilt only when the target size changes.
 */
#include "CanvasScaler.h"

#include <cstring>

void CanvasScaler::scale (const juce::Image& canvas, juce::Rectangle<int> area, juce::Point<int> size)
{
    if (size.x <= 0 || size.y <= 0 || ! canvas.isValid())
        return;

    if (scaled.getWidth() != size.x || scaled.getHeight() != size.y)
    {
        scaled = juce::Image (juce::Image::RGB, size.x, size.y, true, juce::NativeImageType());
        sourceColumns.resize ((size_t) size.x);
        // Each target column samples the source at its centre, (2x + 1) * width / (2 * size):
        // enlarging 800 to 1200, columns 0, 1 and 2 read source columns 0, 1 and 1.
        for (int x = 0; x < size.x; ++x)
            sourceColumns[(size_t) x] = juce::jmin (canvas.getWidth() - 1,
                                                    (int) (((juce::int64) x * 2 + 1) * canvas.getWidth() / (2 * size.x)));
    }

    area = area.getIntersection ({ size.x, size.y });
    if (area.isEmpty())
        return;

    const juce::Image::BitmapData source (canvas, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (scaled, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                          juce::Image::BitmapData::writeOnly);

    // Starts at -1, so the first row always samples rather than copying a row above the area.
    int previousSourceRow = -1;
    const auto rowBytes = (size_t) (area.getWidth() * target.pixelStride);

    for (int row = 0; row < area.getHeight(); ++row)
    {
        const int y = area.getY() + row;
        // 64-bit products keep (2y + 1) * height from overflowing int.
        const int sy = juce::jmin (canvas.getHeight() - 1,
                                   (int) (((juce::int64) y * 2 + 1) * canvas.getHeight() / (2 * size.y)));
        auto* to = target.getLinePointer (row);

        // Enlarging repeats rows: copy the one just made.
        if (sy == previousSourceRow)
        {
            std::memcpy (to, target.getLinePointer (row - 1), rowBytes);
            continue;
        }
        previousSourceRow = sy;

        const auto* from = source.getLinePointer (sy);
        for (int column = 0; column < area.getWidth(); ++column)
        {
            // Each source pixel is read as ARGB and stored as RGB, dropping alpha.
            const auto* pixel = from + sourceColumns[(size_t) (area.getX() + column)] * source.pixelStride;
            reinterpret_cast<juce::PixelRGB*> (to + column * target.pixelStride)
                ->set (*reinterpret_cast<const juce::PixelARGB*> (pixel));
        }
    }
}
