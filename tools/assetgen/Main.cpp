/*
 * Command-line generator that draws each picture of the panel, saves it as a PNG in the output
 * folder, packs a silhouette sheet into a zlib stream and, when asked, renders a contact sheet
 * with close-up crops. catalogue pairs every output name with a deferred drawing function, adding
 * generated entries for the knob layers, note labels and letters. main parses the options, loads
 * the fonts, then runs each drawing in turn and keeps the result in a PictureSet keyed by name so
 * the contact sheet can show everything drawn. Fonts must be loaded before any drawing and
 * released afterwards, while the JUCE GUI initialiser is still alive.
 */
#include "ContactSheet.h"
#include "Pictures.h"
#include "../../assets/AssetSizes.h"

#include <functional>
#include <iostream>
#include <stdexcept>

// Draws every picture of the plug-in and writes it to the assets folder. The
// output depends only on this code and the DejaVu font files, so running it
// again reproduces the committed pixels.

namespace
{
    using namespace juce;

    // Holds the drawing as a function so nothing is rendered until main iterates the list, after
    // the fonts are loaded.
    struct PictureAsset
    {
        String name;    // file name without ".png"
        std::function<Image()> draw;
    };

    // The returned order is the order in which files are written and printed; a repeated name
    // would overwrite the same file and the same PictureSet entry.
    std::vector<PictureAsset> catalogue()
    {
        using namespace pictures;
        std::vector<PictureAsset> list {
            { "background", background },
            { "led_on", ledOn },
            { "generate_pressed", generatePressed },
            { "run_indicator", runIndicator },
            { "sparkle_strip", sparkleStrip },
            { "type_switch_thumb", typeSwitchThumb },
            { "learn_on", learnOn },
            { "diablo_on", diabloOn },
            { "drag_icon", dragIcon },
            { "key_knob_pointer", keyKnobPointer },
            { "display_idle", idlePicture },
            { "wordmark_tile", wordmarkTile },
            { "character", character },
            { "face_sheet", faceSheet },
            { "rings", rings },
        };

        // Five layers at two sizes give ten entries, such as knob_large_rim and knob_small_rim.
        const std::pair<const char*, KnobLayer> layers[] {
            { "highlight", KnobLayer::highlight }, { "shade", KnobLayer::shade },
            { "centre_line", KnobLayer::centreLine }, { "rim", KnobLayer::rim }, { "pointer", KnobLayer::pointer }
        };

        for (auto [suffix, layer] : layers)
        {
            // The init-capture copies the structured binding, which a lambda cannot capture by
            // name before C++20.
            list.push_back ({ String ("knob_large_") + suffix, [layer = layer] { return knobLayer (AssetSizes::largeKnobSize, layer); } });
            list.push_back ({ String ("knob_small_") + suffix, [layer = layer] { return knobLayer (AssetSizes::smallKnobSize, layer); } });
        }

        // Pads the index to two digits, so 3 becomes note_label_03 and the names sort in index
        // order up to 99.
        for (int i = 0; i < AssetSizes::noteLabelCount; ++i)
            list.push_back ({ "note_label_" + String (i).paddedLeft ('0', 2), [i] { return noteLabel (i); } });

        // Only the file name is lower-cased; letter() still gets the upper-case character, so 'G'
        // is drawn as G and saved as letter_g.png.
        for (auto c : { 'L', 'E', 'A', 'R', 'N', 'I', 'G' })
            list.push_back ({ String ("letter_") + String::charToString (CharacterFunctions::toLowerCase ((juce_wchar) c)),
                              [c] { return letter (c); } });

        return list;
    }

    int usage()
    {
        // Exit code 2 marks a bad command line, kept apart from the 1 returned when drawing or
        // writing fails.
        std::cerr << "usage: korvane_assetgen <output folder> [--contact-sheet <file.png>] [--fonts <folder>]\n";
        return 2;
    }
}

int main (int argc, char* argv[])
{
    if (argc < 2)
        return usage();

    // The output folder is resolved against the working directory.
    File outputFolder (File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    File contactSheetFile;
    // Used only when --fonts is not given.
    File fontFolder ("/usr/share/fonts/truetype/dejavu");

    for (int i = 2; i < argc; ++i)
    {
        const String arg (argv[i]);

        // Every option takes a value, so an option in the last position, as in "out --fonts", ends
        // with usage.
        if (i + 1 >= argc)
            return usage();

        if (arg == "--contact-sheet")
            contactSheetFile = File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--fonts")
            fontFolder = File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            return usage();
    }

    // tears down the framework's font caches at exit
    ScopedJuceInitialiser_GUI framework;
    int result = 0;

    // Font loading, folder creation and every write report failure by throwing; the catch turns
    // any of them into exit code 1, and releaseFonts still runs afterwards.
    try
    {
        art::loadFonts (fontFolder);

        if (! outputFolder.createDirectory())
            throw std::runtime_error (("cannot create " + outputFolder.getFullPathName()).toStdString());

        contact::PictureSet drawn;

        // Each picture is written before the next one is drawn; drawn keeps every image for the
        // contact sheet.
        for (auto& asset : catalogue())
        {
            auto image = asset.draw();
            art::writePng (image, outputFolder.getChildFile (asset.name + ".png"));
            drawn[asset.name] = image;
            std::cout << asset.name << ".png " << image.getWidth() << "x" << image.getHeight() << "\n";
        }

        const auto sheet = pictures::silhouetteSheet();
        const auto packed = pictures::zlibCompress (sheet);
        const auto streamFile = outputFolder.getChildFile ("silhouettes.zlib");
        // Any earlier stream is removed before the new bytes are written.
        streamFile.deleteFile();

        if (! streamFile.replaceWithData (packed.getData(), packed.getSize()))
            throw std::runtime_error ("cannot write the silhouette stream");

        std::cout << "silhouettes.zlib " << packed.getSize() << " bytes, " << sheet.size() << " unpacked\n";

        // A default-constructed File means --contact-sheet was absent, so no sheet or crops are
        // made.
        if (contactSheetFile != File())
        {
            art::writePng (contact::sheet (drawn, sheet), contactSheetFile);
            int index = 0;

            // The crops are named after the sheet with a counter that starts at 1: sheet.png gives
            // sheet_closeup1.png, sheet_closeup2.png and so on.
            for (auto& crop : contact::closeUps (drawn, sheet))
                art::writePng (crop, contactSheetFile.getSiblingFile (contactSheetFile.getFileNameWithoutExtension()
                                                                      + "_closeup" + String (++index) + ".png"));

            std::cout << "contact sheet: " << contactSheetFile.getFullPathName() << "\n";
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "korvane_assetgen: " << e.what() << "\n";
        result = 1;
    }

    // Fonts are released here, before the framework initialiser is destroyed at the end of main.
    art::releaseFonts();
    return result;
}
