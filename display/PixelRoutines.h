#pragma once

#include <cstdint>
#include <vector>

// Routines on byte maps (one byte per pixel) and on pictures of 0xAARRGGBB
// words; rows run top to bottom with no gaps. They touch only their arguments.

// Copies a w x h window at (x, y) of the source map into dst, packed with the
// clamped column count as its row length. Returns 0, or -1 no source, -2 no
// destination, -3 empty source, -4 empty window.
int copyMaskRect (const std::uint8_t* src, std::uint8_t* dst, int x, int y, int w, int h,
                  int sourceWidth, int sourceHeight);

// Adds the sprite into dst with its left column at xOffset (rows not offset),
// capping every sum at 4.
void addMaskSprite (std::uint8_t* dst, int dstWidth, int dstHeight,
                    const std::uint8_t* sprite, int spriteWidth, int spriteHeight, int xOffset);

// Nearest-neighbour resize of a byte map.
void scaleMaskNearest (const std::uint8_t* src, std::uint8_t* dst,
                       int srcWidth, int srcHeight, int dstWidth, int dstHeight);

// dst = src enlarged by factor (1 or more) about its centre, cropped to the
// same size.
void zoomPixels (const std::uint32_t* src, std::uint32_t* dst, int width, int height, float factor);

// Black on a bright picture, white on a dark one (mean luma of 1000 samples).
std::uint32_t pickTraceColour (const std::uint32_t* pixels, int width, int height);

// Bulk forms of the renderer's two blends, equal pixel for pixel to
// DisplayRenderer::mixColours and DisplayRenderer::blendPixel: the product
// table they read holds (i * j) >> 8, which these compute directly so that
// the compiler can vectorise whole rows. out may be either input.

// mixColours (a[i], b[i], amount) for every i, with w = (int) (amount * 255).
void mixRun (const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count, int w);

// mixColours (opaque black, source[i], amount) for every i.
void fadeRun (const std::uint32_t* source, std::uint32_t* out, int count, int w);

// blendPixel (d[i], s[i]) for every i.
void blendRun (const std::uint32_t* d, const std::uint32_t* s, std::uint32_t* out, int count);
