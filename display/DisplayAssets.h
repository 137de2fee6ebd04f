#pragma once

#include <array>
#include <cstddef>

// The compiled-in pictures the renderer decodes, as (data, size) spans.
// Tests swap single entries for broken or missing data.
struct EmbeddedData
{
    const void* data = nullptr;
    std::size_t size = 0;
};

struct DisplayAssets
{
    EmbeddedData background;      // 800x560, the editor's own background
    EmbeddedData idle;            // display-sized
    EmbeddedData wordmarkTile;    // 86x30, only its alpha is used
    EmbeddedData character;       // 736x736 with alpha
    EmbeddedData faceSheet;       // 76x228: smile, wink, angry
    EmbeddedData rings;           // 800x800 quarter of the rings, black on white
    EmbeddedData silhouettes;     // zlib stream of the dancer sheet
    std::array<EmbeddedData, 8> letters;   // L E A R N I N G

    // The plug-in's own pictures.
    static DisplayAssets embedded();
};
