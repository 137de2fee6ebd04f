#pragma once

#include "DisplayAssets.h"

#include <cstdint>
#include <memory>
#include <vector>

// Pictures that the renderer only ever reads. Each is made once per process
// for its embedded source and shared by every instance: hosts create many
// instances (some only to scan), and each would otherwise inflate and hold
// its own copy. Sources are known by address and size, so they must live as
// long as the process, as compiled-in data does.

// The dancer sheet: 200 columns, frames of 281 rows, one bit per pixel (the
// stream's bytes are 0 or 4).
struct SilhouetteSheet
{
    static constexpr int width = 200;
    static constexpr int rows = 49456;
    static constexpr int bytesPerRow = width / 8;

    std::vector<std::uint8_t> bits;     // rows * bytesPerRow
    std::size_t inflatedBytes = 0;      // how much of the stream inflated

    // Rows [firstRow, firstRow + rowCount) as bytes 0 or 4, packed 200 wide.
    void unpackRows (int firstRow, int rowCount, std::uint8_t* destination) const;
};

// A quarter of the rings, 1 on ring pixels (exactly opaque black) and 0
// elsewhere; mirrored about its bottom-right corner it gives whole circles.
struct RingQuarter
{
    int size = 0;
    std::vector<std::uint8_t> ring;     // size * size
};

std::shared_ptr<const SilhouetteSheet> sharedSilhouetteSheet (const EmbeddedData& stream);
std::shared_ptr<const RingQuarter> sharedRingQuarter (const EmbeddedData& picture, int expectedSize);
