/*
 * Draws each display frame into a JUCE image in stages. initialise() decodes the pictures, sizes
 * every per-pixel buffer to the image and fills a product table. renderFrame() locks the image,
 * draws through a gapless copy when rows are padded, and runs renderStages(): the idle picture or
 * one of three scene renderers, then shake, zoom, trace, banner, scanlines and the cross-fade.
 * Scene changes capture the current pixels in fadeSnapshot, which mixTransition() uses for the
 * first half of the fade.
 */
#include "DisplayRenderer.h"

#include "DisplayPictures.h"
#include "PixelRoutines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

namespace
{
    // Half of the frames fade out the snapshot and the other half fade in the new scene.
    constexpr int transitionFrames = 10;
    constexpr std::uint32_t idleTraceColour = 0xff4cff00u;
}

//==============================================================================
void DisplayRenderer::initialise (juce::Image& image, WaveformBuffer& waveform)
{
    initialise (image, &waveform, DisplayAssets::embedded());
}

void DisplayRenderer::initialise (juce::Image& image, WaveformBuffer* waveform, const DisplayAssets& pictures)
{
    assets = pictures;

    loadBackgroundImage (decodePicture (assets.background));

    displayImage = image;
    imageWidth = image.isValid() ? image.getWidth() : 0;
    imageHeight = image.isValid() ? image.getHeight() : 0;

    // Entry i * 256 + j holds the product scaled back to 0..255, so 255 and 255 give 254 and 128
    // and 128 give 64.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            blendTable[(size_t) (i * 256 + j)] = (std::uint8_t) ((i * j) >> 8);

    // An invalid image leaves every buffer empty, and renderFrame then returns at once.
    pixelCount = imageWidth * imageHeight;
    const auto n = (size_t) pixelCount;
    fadeSnapshot.assign (n, 0);
    particleLayer.assign (n, 0);
    trailBuffer.assign (n, 0);
    scratchPixels.assign (n, 0);
    zoomSnapshot.assign (n, 0);
    idlePicture.assign (n, 0);

    // An idle picture of the wrong size is skipped, leaving idlePicture all zero.
    auto idle = pictureWords (decodePicture (assets.idle), imageWidth, imageHeight);
    if (! idle.empty())
        idlePicture = std::move (idle);

    displayBuffer = waveform;

    loadTileImages();
    loadRingMaps();

    ringWindowA.assign (n, 0);
    ringWindowB.assign (n, 0);

    palettes = {
        { 0xffff00ff, 0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ffff, 0xff800080, 0xff800080, 0xff800080 },
        { 0xff00ffff, 0xff800080, 0xff800080, 0xff800080, 0xffff00ff, 0xffffff00, 0xffffff00, 0xffffff00 },
        { 0xffffff00, 0xffff00ff, 0xff00ffff, 0xff00ffaa, 0xff0000ff, 0xff800080, 0xff800080, 0xff800080 },
        { 0xffffa500, 0xffff00ff, 0xff00ff00, 0xff00ffaa, 0xffff0000, 0xff800080, 0xff800080, 0xff800080 },
    };
    // Called only after palettes has been filled.
    nextPalette();
    loadSilhouetteFrames();

    loadLetters();
    resetParticles();

    traceTop.assign ((size_t) waveformLength, 0);
    traceBottom.assign ((size_t) waveformLength, 0);

    framePixels.clear();
    // The copy buffer is allocated only when rows are padded; renderFrame checks its size before
    // using it.
    if (pixelCount > 0)
    {
        const juce::Image::BitmapData bits (displayImage, juce::Image::BitmapData::readOnly);
        if (bits.lineStride != imageWidth * 4)
            framePixels.assign (n, 0);
    }

    initialised = true;
}

//==============================================================================
void DisplayRenderer::renderFrame (const VisualState& vs)
{
    // An uninitialised renderer returns here without recording the state.
    if (scratchPixels.empty() || zoomSnapshot.empty() || fadeSnapshot.empty() || idlePicture.empty())
        return;

    state = vs;

    if (! initialised || ! displayImage.isValid() || imageWidth <= 0 || imageHeight <= 0 || pixelCount <= 0)
        return;

    {
        juce::Image::BitmapData bits (displayImage, juce::Image::BitmapData::readWrite);

        // Returns if the image no longer matches the initialised 32-bit layout, for example after
        // a resize.
        if (bits.data == nullptr || bits.pixelStride != 4 || bits.width != imageWidth || bits.height != imageHeight)
            return;

        // Every stage works on gapless rows of 32-bit words. Image types whose
        // rows are padded (or run bottom-up) are drawn through a copy.
        const bool gapless = bits.lineStride == imageWidth * 4;
        std::uint32_t* P = reinterpret_cast<std::uint32_t*> (bits.data);

        if (! gapless)
        {
            if (framePixels.size() != (size_t) pixelCount)
                return;

            copyRows (bits, framePixels.data(), true);
            P = framePixels.data();
        }

        // With padded rows, a partly drawn frame is still copied back below, and previousState is
        // still updated.
        try
        {
            renderStages (P);
        }
        catch (const std::exception&)
        {
            // The frame ends where it failed; the picture keeps what was drawn.
        }

        if (! gapless)
            copyRows (bits, framePixels.data(), false);
    }

    // Kept so the next frame can detect rising edges, such as an accent starting.
    previousState = state;
}

void DisplayRenderer::copyRows (const juce::Image::BitmapData& bits, std::uint32_t* pixels, bool fromImage) const
{
    const auto rowBytes = (size_t) imageWidth * sizeof (std::uint32_t);

    for (int y = 0; y < imageHeight; ++y)
    {
        auto* row = pixels + (size_t) y * (size_t) imageWidth;
        if (fromImage)
            std::memcpy (row, bits.getLinePointer (y), rowBytes);
        else
            std::memcpy (bits.getLinePointer (y), row, rowBytes);
    }
}

void DisplayRenderer::renderStages (std::uint32_t* P)
{
    // P still holds the last frame at this point, so a transition started inside followTransport
    // captures what was on screen.
    triggerZoom (P);
    followTransport (P);

    if (scene < 0)
        std::memcpy (P, idlePicture.data(), (size_t) pixelCount * sizeof (std::uint32_t));
    else if (scene == 0)
        renderPlasmaScene (P);
    else if (scene == 1)
        renderTileScene (P);
    else if (scene == 2)
        renderParticleScene (P);

    // The shake restarts only on an accent's first frame.
    if (state.accent && ! previousState.accent)
        shakeCounter = 0;

    if (state.hostPlaying && scene >= 0)
        applyAccentShake (P);

    if (zoomActive)
    {
        composeZoom (P);
    }
    else
    {
        zoomFirstCycle = true;
        zoomScale = 1.0f;
    }

    if (displayBuffer != nullptr)
        drawTrace (P);

    if (learningBannerVisible)
        drawLearningBanner (P);

    applyScanlines (P);
    mixTransition (P);

    // Counting only while playing matters because mixTransition runs only once frameCounter
    // exceeds fadeFrames.
    if (state.hostPlaying)
        ++frameCounter;
}

//==============================================================================
// A stopped host shows the idle picture; the scene it left comes back when
// it starts again. Only scenes 1 and 2 fade.
void DisplayRenderer::followTransport (std::uint32_t* P)
{
    // On start the saved scene returns; on stop it is saved and replaced by the idle value -1.
    if (state.hostPlaying && hostStopped)
    {
        scene = savedScene;
        hostStopped = false;

        if (scene > 0)
            startTransition (P);
    }
    else if (! state.hostPlaying && ! hostStopped)
    {
        const int left = scene;
        savedScene = scene;
        scene = -1;
        hostStopped = true;

        if (left > 0)
            startTransition (P);
    }

    if (state.hostPlaying)
    {
        // The phase steps 0.005 per playing frame and wraps back to 0 after 200 frames.
        plasmaPhase += 0.005f;
        if (plasmaPhase >= 1.0f)
            plasmaPhase = 0.0f;
    }
}

void DisplayRenderer::startTransition (const std::uint32_t* pixels)
{
    fadeFrames = transitionFrames;
    fadeDirection = -1;

    if (pixels != nullptr && fadeSnapshot.size() == (size_t) pixelCount)
        std::memcpy (fadeSnapshot.data(), pixels, fadeSnapshot.size() * sizeof (std::uint32_t));
}

// Over the ten frames f runs 1, 0.9 … 0.6 on the snapshot, giving weights 255, 229, 204, 178, 153.
// The direction then flips, and f runs 0.5 … 0.9 on the new frame.
void DisplayRenderer::mixTransition (std::uint32_t* P)
{
    if (! (fadeFrames > 0 && fadeFrames < frameCounter))
        return;

    float f = (float) (transitionFrames - fadeFrames) / (float) transitionFrames;
    if (fadeDirection < 0)
        f = 1.0f - f;

    const auto* source = fadeFrames > transitionFrames / 2 ? fadeSnapshot.data() : P;
    fadeRun (source, P, pixelCount, (int) (f * 255.0f));

    if (--fadeFrames == transitionFrames / 2)
        fadeDirection = 1;
}

void DisplayRenderer::toggleScene()
{
    // toggleScene leaves savedScene and hostStopped alone, so the transport logic keeps its own
    // record.
    if (scene < 0)
        scene = random.next() % 3;
    else
        scene = -1;

    fadeFrames = transitionFrames;
    fadeDirection = -1;

    if (! displayImage.isValid() || fadeSnapshot.size() != (size_t) pixelCount || pixelCount <= 0)
        return;

    // No frame is in progress here, so the snapshot is read straight from the image.
    const juce::Image::BitmapData bits (displayImage, juce::Image::BitmapData::readOnly);
    if (bits.data != nullptr && bits.pixelStride == 4 && bits.width == imageWidth && bits.height == imageHeight)
        copyRows (bits, fadeSnapshot.data(), true);
}

//==============================================================================
// The waveform is drawn as Bresenham lines between the points of adjacent
// columns, with a square brush at every point of every line. Each picture
// column ends up painted in one unbroken run, so it is filled as spans
// instead of stamping the brush point by point.
void DisplayRenderer::drawTrace (std::uint32_t* P)
{
    const int W = imageWidth, H = imageHeight;
    const int columns = std::min (W, waveformLength);

    if (columns <= 1)
        return;

    // The brush reaches h pixels each way, so an accented frame in a scene gives an 11-pixel-wide
    // trace.
    const auto colour = scene < 0 ? idleTraceColour : pickTraceColour (P, W, H);
    const int h = (scene >= 0 && state.accent) ? 5 : 1;
    const auto& wave = displayBuffer->read();

    // Clamped while still a double: NaN and infinities have no integer value.
    auto rowOf = [H] (double value)
    {
        // With H = 100, a value of 0.5 maps to row 50, 0 maps to row 99, 1 maps to row 0, and NaN
        // maps to row 0.
        const double y = (1.0 - value) * H;
        if (! (y > 0.0))        return 0;
        if (y >= (double) (H - 1)) return H - 1;
        return (int) y;
    };

    // A top above its bottom marks a column with nothing drawn.
    std::fill (traceTop.begin(), traceTop.begin() + columns, INT_MAX);
    std::fill (traceBottom.begin(), traceBottom.begin() + columns, INT_MIN);

    auto mark = [this] (int column, int row)
    {
        traceTop[(size_t) column] = std::min (traceTop[(size_t) column], row);
        traceBottom[(size_t) column] = std::max (traceBottom[(size_t) column], row);
    };

    // A Bresenham line from (x - 1, y0) to (x, y1), n = |y1 - y0| rows
    // apart, puts rows y0 .. y0 +- max (0, (n - 1) / 2) in its first column
    // and rows y0 +- (n + 1) / 2 .. y1 in its second.
    int previous = rowOf (wave[0]);

    // From row 10 to row 15, n is 5: column x - 1 gets rows 10..12 and column x gets rows 13..15.
    for (int x = 1; x < columns; ++x)
    {
        const int next = rowOf (wave[(size_t) x]);
        const int n = std::abs (next - previous);
        const int step = next >= previous ? 1 : -1;

        mark (x - 1, previous);
        mark (x - 1, previous + step * std::max (0, (n - 1) / 2));
        mark (x, previous + step * ((n + 1) / 2));
        mark (x, next);

        previous = next;
    }

    // Widen by the brush, then fill row by row: a rail-to-rail waveform
    // paints every pixel, and rows are far cheaper to walk than columns.
    spanTop.assign ((size_t) W, INT_MAX);
    spanBottom.assign ((size_t) W, INT_MIN);
    int firstRow = H, lastRow = -1;

    // Each picture column takes the union of its neighbours within h columns, then grows h rows up
    // and down, clamped to the picture.
    for (int c = 0; c < W; ++c)
    {
        int top = INT_MAX, bottom = INT_MIN;

        for (int x = std::max (0, c - h); x <= std::min (columns - 1, c + h); ++x)
        {
            top = std::min (top, traceTop[(size_t) x]);
            bottom = std::max (bottom, traceBottom[(size_t) x]);
        }

        if (top > bottom)
            continue;

        spanTop[(size_t) c] = std::max (0, top - h);
        spanBottom[(size_t) c] = std::min (H - 1, bottom + h);
        firstRow = std::min (firstRow, spanTop[(size_t) c]);
        lastRow = std::max (lastRow, spanBottom[(size_t) c]);
    }

    const int* __restrict tops = spanTop.data();
    const int* __restrict bottoms = spanBottom.data();

    // Rows outside firstRow..lastRow are left untouched. If nothing was marked, firstRow H exceeds
    // lastRow -1 and the loop never runs.
    for (int y = firstRow; y <= lastRow; ++y)
    {
        auto* __restrict row = P + (size_t) y * (size_t) W;
        for (int c = 0; c < W; ++c)
            row[c] = (tops[c] <= y && y <= bottoms[c]) ? colour : row[c];
    }
}

void DisplayRenderer::applyScanlines (std::uint32_t* P)
{
    // (c * 717) >> 10 equals (int) (c * 0.7f) for every channel value.
    auto dim = [] (std::uint32_t p, int shift) { return ((((p >> shift) & 0xffu) * 717u) >> 10) << shift; };

    const int W = imageWidth, H = imageHeight;   // locals: the rows could alias members

    // Only odd rows are dimmed, and alpha is kept. For a channel of 255, 255 * 717 >> 10 gives
    // 178.
    for (int y = 1; y < H; y += 2)
    {
        auto* row = P + (size_t) y * (size_t) W;

        for (int x = 0; x < W; ++x)
        {
            const auto p = row[x];
            row[x] = (p & 0xff000000u) | dim (p, 16) | dim (p, 8) | dim (p, 0);
        }
    }
}
