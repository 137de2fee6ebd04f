/*
 * Fills a DisplayAssets with spans over the compiled-in KorvaneAssets arrays, converting each int
 * size to std::size_t. Each slot points at the embedded bytes themselves, so the spans stay valid
 * for as long as the program runs.
 */
#include "DisplayAssets.h"

#include "KorvaneAssets.h"

namespace
{
    EmbeddedData span (const char* data, int size)
    {
        return { data, (std::size_t) size };
    }
}

DisplayAssets DisplayAssets::embedded()
{
    using namespace KorvaneAssets;

    DisplayAssets a;
    a.background   = span (background_png, background_pngSize);
    a.idle         = span (display_idle_png, display_idle_pngSize);
    a.wordmarkTile = span (wordmark_tile_png, wordmark_tile_pngSize);
    a.character    = span (character_png, character_pngSize);
    a.faceSheet    = span (face_sheet_png, face_sheet_pngSize);
    a.rings        = span (rings_png, rings_pngSize);
    a.silhouettes  = span (silhouettes_zlib, silhouettes_zlibSize);

    // One span serves both N positions, slots 4 and 6.
    const auto n = span (letter_n_png, letter_n_pngSize);
    a.letters = { span (letter_l_png, letter_l_pngSize),
                  span (letter_e_png, letter_e_pngSize),
                  span (letter_a_png, letter_a_pngSize),
                  span (letter_r_png, letter_r_pngSize),
                  n,
                  span (letter_i_png, letter_i_pngSize),
                  n,
                  span (letter_g_png, letter_g_pngSize) };
    return a;
}
