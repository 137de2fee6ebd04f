#pragma once

#include "DisplayAssets.h"
#include "RendererRandom.h"
#include "SharedResources.h"
#include "TripleBuffer.h"
#include "VisualState.h"
#include "ZeroedArray.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One face of the particle scene.
struct Particle
{
    float x = 0.0f;     // left column
    float y = 0.0f;     // top row
    int dx = 1;         // +1 or -1
    int dy = 1;
    int face = 0;       // 0 smile, 1 wink, 2 angry
    float speed = 1.0f; // pixels per frame along each axis
};

struct Star
{
    float x = 0.0f;
    int y = 0;
};

struct StarLayer
{
    std::vector<Star> stars;
    float speed = 0.0f;
};

// Software renderer of the plug-in's display. Every renderFrame() rewrites
// the whole picture in place, in the pixels it shares with the processor's
// display image. Built and bound inside the processor's constructor; every
// other call comes from the message thread.
//
// The members are public so that the editor can read the scene and tests can
// set up and inspect each effect; only the renderer itself writes them.
class DisplayRenderer
{
public:
    static constexpr int waveformLength = 736;
    using Waveform = std::array<double, waveformLength>;
    using WaveformBuffer = TripleBuffer<Waveform>;

    DisplayRenderer() = default;

    // Binds the renderer to the image it draws and the waveform it traces,
    // and loads every picture. A null buffer draws no trace.
    void initialise (juce::Image& image, WaveformBuffer& waveform);
    void initialise (juce::Image& image, WaveformBuffer* waveform, const DisplayAssets& assets);

    void renderFrame (const VisualState& vs);
    void setTempo (double bpm) { tempo = bpm; }
    void toggleScene();
    void setScene (int newScene) { scene = newScene; }
    void showLearningBanner();
    void hideLearningBanner();

    // Fixes every random sequence of the renderer (particles, jitter, scene
    // choice, star layout). Call before initialise() to fix the stars too.
    void seedRandom (std::uint32_t seed) { random.seed (seed); }

    // Pixel blends through the product table.
    std::uint32_t blendPixel (std::uint32_t d, std::uint32_t s) const noexcept
    {
        const auto a = s >> 24;
        if (a == 0)   return d;
        if (a == 255) return s;

        const auto* under = blendTable.data() + (255 - a) * 256;
        const auto* over = blendTable.data() + a * 256;
        const auto r = (std::uint8_t) (under[(d >> 16) & 0xff] + over[(s >> 16) & 0xff]);
        const auto g = (std::uint8_t) (under[(d >> 8) & 0xff] + over[(s >> 8) & 0xff]);
        const auto b = (std::uint8_t) (under[d & 0xff] + over[s & 0xff]);
        return 0xff000000u | ((std::uint32_t) r << 16) | ((std::uint32_t) g << 8) | b;
    }

    std::uint32_t mixColours (std::uint32_t a, std::uint32_t b, float amount) const noexcept
    {
        const int w = (int) (amount * 255.0f);
        if (w == 0)   return a;
        if (w == 255) return b;

        const auto* keep = blendTable.data() + (255 - w) * 256;
        const auto* take = blendTable.data() + w * 256;
        const auto r = (std::uint8_t) (keep[(a >> 16) & 0xff] + take[(b >> 16) & 0xff]);
        const auto g = (std::uint8_t) (keep[(a >> 8) & 0xff] + take[(b >> 8) & 0xff]);
        const auto bl = (std::uint8_t) (keep[a & 0xff] + take[b & 0xff]);
        return 0xff000000u | ((std::uint32_t) r << 16) | ((std::uint32_t) g << 8) | bl;
    }

    // Whole-picture effects (pictures of pixelCount words).
    void applyRowWave (std::uint32_t* pixels);
    void applyAccentShake (std::uint32_t* pixels);

    // Ring-plasma scene
    void loadRingMaps();
    void loadSilhouetteFrames();
    void nextPalette();
    void showSilhouetteFrame (int frame);
    static float unitSine (float x);
    float ringOffsetX() const;
    float ringOffsetY() const;
    void renderRingPlasma (int x1, int y1, int x2, int y2, std::uint32_t* pixels);
    void cutRingWindow (int x, int y, std::uint8_t value, std::uint8_t* window) const;
    void renderPlasmaScene (std::uint32_t* pixels);

    // Tile-scroll scene
    void loadTileImages();
    void renderTileScene (std::uint32_t* pixels);

    // Particle scene
    void resetParticles();
    void updateParticles (std::uint32_t* layer);
    void renderParticleScene (std::uint32_t* pixels);

    // Zoom-out
    void loadBackgroundImage (const juce::Image& picture);

    // Learning banner
    void loadLetters();

    //==============================================================================
    int scene = 0;              // -1 idle picture, 0 ring plasma, 1 tile scroll, 2 particles
    int savedScene = 0;         // restored when the host starts again
    bool initialised = false;
    int frameCounter = 0;       // frames rendered while the host plays
    bool hostStopped = false;
    int fadeFrames = 0;
    int fadeDirection = 0;
    std::vector<std::uint32_t> fadeSnapshot;
    std::vector<std::uint32_t> trailBuffer;
    VisualState state;
    VisualState previousState;  // the last call that reached its end

    bool learningBannerVisible = false;
    int learningBannerFrame = 0;
    std::array<std::vector<std::uint32_t>, 8> letterSprites;
    int letterWidth = 0;
    int letterHeight = 0;
    struct PathPoint { float x = 0.0f, y = 0.0f; };
    std::array<PathPoint, 60> letterPath {};
    int letterPathLength = 60;
    int letterDelay = 20;

    juce::Image displayImage;   // shares the processor's pixels
    int imageWidth = 0;
    int imageHeight = 0;
    int pixelCount = 0;
    std::vector<std::uint32_t> scratchPixels;
    std::vector<std::uint32_t> idlePicture;
    std::vector<std::uint32_t> backgroundPixels;
    double tempo = 120.0;
    float plasmaPhase = 0.0f;
    WaveformBuffer* displayBuffer = nullptr;

    // Tile scroll
    std::vector<std::uint8_t> tileAlpha;
    std::vector<std::uint8_t> scrolledTileAlpha;
    int tileWidth = 0;
    int tileHeight = 0;
    std::uint32_t backgroundColour = 0xff000000u;
    std::uint32_t tintColour = 0xff0000ffu;
    float tileScrollX = 0.0f;
    float tileScrollY = 0.0f;
    float lastTileScrollX = 0.0f;
    float lastTileScrollY = 0.0f;
    std::vector<std::uint32_t> characterPixels;
    float characterScroll = 0.0f;
    int characterWidth = 0;
    int characterHeight = 0;

    // Ring plasma. The two ring sets share one map of whole circles, held as
    // the quarter it mirrors: set A counts 1 and set B 2 on every ring pixel.
    std::shared_ptr<const RingQuarter> ringQuarter;
    std::vector<std::uint8_t> ringWindowA;
    std::vector<std::uint8_t> ringWindowB;
    int ringMapWidth = 0;
    int ringMapHeight = 0;

    int silhouetteFrameWidth = 200;
    int silhouetteFrameHeight = 281;
    bool silhouetteForward = true;
    int silhouetteFrameIndex = 0;
    int silhouetteFrameCount = 0;
    std::shared_ptr<const SilhouetteSheet> silhouetteSheet;
    std::vector<std::uint8_t> silhouetteFrame;
    ZeroedArray<std::uint8_t> silhouetteCrop;
    ZeroedArray<std::uint8_t> silhouetteScaled;
    ZeroedArray<std::uint8_t> silhouetteScratch;
    float silhouetteScaleA = 1.0f;
    float silhouetteScaleB = 1.2f;
    float silhouetteScaleC = 2.0f;
    std::vector<std::uint8_t> silhouetteMask;

    std::array<std::uint32_t, 8> activePalette {};
    std::vector<std::vector<std::uint32_t>> palettes;
    size_t paletteIndex = 0;

    std::array<std::uint8_t, 65536> blendTable {};   // [a * 256 + c] = (a * c) >> 8

    // Particles
    std::vector<Particle> particles;
    std::vector<std::uint32_t> particleLayer;
    std::vector<std::uint32_t> faceSheet;
    int faceSize = 76;
    int maxParticles = 50;
    int minParticles = 25;
    std::vector<StarLayer> starLayers;

    // Row wave
    float waveAmount = 0.0f;
    float waveGain = 20.0f;
    float waveSmoothing = 0.2f;
    float waveFrequency = 0.2f;
    std::array<float, 256> sineTable {};

    int shakeCounter = 0;

    // Zoom-out
    ZeroedArray<std::uint32_t> zoomCrop;
    ZeroedArray<std::uint32_t> zoomScaled;
    std::vector<std::uint32_t> zoomSnapshot;
    bool zoomActive = false;
    bool zoomFirstCycle = true;
    float zoomScale = 1.0f;
    float zoomStep = 0.04f;
    float zoomMinimum = 0.8f;
    int backgroundWidth = 0;
    int backgroundHeight = 0;
    int zoomStartFrame = 0;

private:
    void renderStages (std::uint32_t* pixels);
    void copyRows (const juce::Image::BitmapData& bits, std::uint32_t* pixels, bool fromImage) const;
    void followTransport (std::uint32_t* pixels);
    void startTransition (const std::uint32_t* pixels);
    void mixTransition (std::uint32_t* pixels);
    void drawTrace (std::uint32_t* pixels);
    void applyScanlines (std::uint32_t* pixels);
    void triggerZoom (const std::uint32_t* pixels);
    void composeZoom (std::uint32_t* pixels);
    void drawLearningBanner (std::uint32_t* pixels);
    Particle newParticle (bool atReset);

    DisplayAssets assets;
    RendererRandom random;

    // Per-column extent of the waveform line, reused every frame.
    std::vector<int> traceTop;
    std::vector<int> traceBottom;
    std::vector<int> spanTop;
    std::vector<int> spanBottom;
    std::vector<int> shakeColumns;
    std::vector<int> zoomColumns;
    std::vector<std::uint32_t> framePixels;   // only for images whose rows are padded

    JUCE_DECLARE_NON_COPYABLE (DisplayRenderer)
};
