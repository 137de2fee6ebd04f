#pragma once

// Pixel sizes and canvas positions of the embedded pictures, shared by the
// asset generator (tools/assetgen), the display renderer and the editor.
//
// Embedded files and their symbols in KorvaneAssets.h (namespace
// KorvaneAssets; each symbol has a matching <symbol>Size):
//
//   Panel and controls
//     editor background (opaque)       background_png
//     lit lamp (options, RUN)          led_on_png
//     GENERATE held                    generate_pressed_png
//     RUN indicator                    run_indicator_png
//     sparkle strip                    sparkle_strip_png
//     type switch thumb                type_switch_thumb_png
//     LEARN lit frame                  learn_on_png
//     diablo lit eyes and lamp         diablo_on_png (also the notice's picture)
//     MIDI drag icon                   drag_icon_png
//     large knob layers                knob_large_highlight_png, knob_large_shade_png,
//                                      knob_large_centre_line_png, knob_large_rim_png,
//                                      knob_large_pointer_png
//     small knob layers                knob_small_highlight_png, knob_small_shade_png,
//                                      knob_small_centre_line_png, knob_small_rim_png,
//                                      knob_small_pointer_png
//     KEY knob pointer                 key_knob_pointer_png (its rim is knob_large_rim_png)
//     note labels C, C#, D ... B       note_label_00_png ... note_label_11_png
//
//   Display
//     idle picture (opaque)            display_idle_png
//     wordmark tile (alpha is used)    wordmark_tile_png
//     character picture                character_png
//     faces: smile, wink, angry        face_sheet_png
//     ring quarter (black on white)    rings_png
//     silhouette stream                silhouettes_zlib
//     letters L E A R N I G            letter_l_png, letter_e_png, letter_a_png, letter_r_png,
//                                      letter_n_png, letter_i_png, letter_g_png
//
// The silhouette stream is a zlib stream (RFC 1950, window 15) of
// silhouettes_zlibSize bytes that inflates to silhouetteSheetBytes bytes.

namespace AssetSizes
{
    // Design canvas and the display window on it.
    constexpr int canvasWidth  = 800;
    constexpr int canvasHeight = 560;
    constexpr int displayWidth  = 736;
    constexpr int displayHeight = 144;
    constexpr int displayX = 32;
    constexpr int displayY = 256;

    constexpr int backgroundWidth  = canvasWidth;
    constexpr int backgroundHeight = canvasHeight;

    // Knob layers are square and pivot about their centre.
    constexpr int largeKnobSize = 69;
    constexpr int smallKnobSize = 37;
    constexpr int keyKnobSize   = 69;
    constexpr int noteLabelSize  = 32;
    constexpr int noteLabelCount = 12;

    constexpr int typeThumbWidth  = 14;
    constexpr int typeThumbHeight = 20;
    constexpr int learnOnWidth  = 52;
    constexpr int learnOnHeight = 22;
    constexpr int diabloOnWidth  = 62;
    constexpr int diabloOnHeight = 67;
    constexpr int dragIconWidth  = 80;
    constexpr int dragIconHeight = 48;

    // Overlays the editor paints on the canvas, with their canvas positions.
    constexpr int ledSize = 12;
    constexpr int accentLedX = 146, slideLedX = 211, restLedX = 276, optionLedY = 451;
    constexpr int runLedX = 520, runLedY = 453;
    constexpr int generatePressedWidth  = 96;
    constexpr int generatePressedHeight = 16;
    constexpr int generatePressedX = 342, generatePressedY = 468;
    constexpr int runIndicatorSize = 32;
    constexpr int runIndicatorX = 511, runIndicatorY = 480;
    constexpr int sparkleFrameSize  = 32;
    constexpr int sparkleFrameCount = 6;
    constexpr int sparkleStripWidth  = sparkleFrameSize;
    constexpr int sparkleStripHeight = sparkleFrameSize * sparkleFrameCount;
    constexpr int sparkleX = 740, sparkleY = 0;

    // Display scenes.
    constexpr int tileWidth  = 86;
    constexpr int tileHeight = 30;
    constexpr int characterWidth  = 736;
    constexpr int characterHeight = 736;
    constexpr int faceSize  = 76;
    constexpr int faceCount = 3;               // smile, wink, angry, top to bottom
    constexpr int faceSheetWidth  = faceSize;
    constexpr int faceSheetHeight = faceSize * faceCount;
    constexpr int ringSize = 800;              // a quarter; the rings' centre is its bottom-right corner
    constexpr int letterWidth  = 96;
    constexpr int letterHeight = 112;

    constexpr int silhouetteFrameWidth  = 200;
    constexpr int silhouetteFrameHeight = 281;
    constexpr int silhouetteFrameCount  = 176;
    constexpr int silhouetteSheetRows   = silhouetteFrameHeight * silhouetteFrameCount;   // 49456
    constexpr int silhouetteSheetBytes  = silhouetteFrameWidth * silhouetteSheetRows;      // 9891200
    constexpr unsigned char silhouetteInk = 4;   // every other byte is 0
}
