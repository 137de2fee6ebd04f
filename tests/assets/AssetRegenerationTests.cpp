/*
 * Checks that the asset generator, run as a child process, reproduces every embedded file. It
 * writes into a fresh temporary folder, and the set of names it writes must match the embedded
 * list. Each file is then compared by content through the support header's decode and inflate
 * helpers. countDifferingPixels walks two decoded ARGB pictures word by word and reports how many
 * differ and where the first one is, so a failure message names a location.
 */
#include "AssetTestSupport.h"

#include <gtest/gtest.h>

using namespace assettest;

namespace
{
    // Both images are read as ARGB words, and the scan uses a's size only, so the caller asserts
    // equal bounds first. first is written only on the first mismatch, because differing++ == 0 is
    // true once; if nothing differs it keeps the caller's value.
    int countDifferingPixels (const juce::Image& a, const juce::Image& b, juce::Point<int>& first)
    {
        const juce::Image::BitmapData bitsA (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData bitsB (b, juce::Image::BitmapData::readOnly);
        int differing = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (argb (bitsA, x, y) != argb (bitsB, x, y) && differing++ == 0)
                    first = { x, y };

        return differing;
    }
}

// Runs the generator into a scratch folder and compares what it draws with
// the committed, embedded files: decoded pixels for pictures, inflated bytes
// for the silhouette stream. The encoded bytes may differ between library
// versions; the pixels may not. One test, so the generator runs once.
TEST (AssetRegeneration, GeneratorReproducesEveryCommittedFile)
{
    // An empty generator path means the generator was not built with this test binary, and the
    // test skips rather than fails.
    const juce::String generatorPath (KORVANE_ASSETGEN_PATH);

    if (generatorPath.isEmpty())
        GTEST_SKIP() << "built without the asset generator";

    // getNonexistentChildFile picks a name not yet taken, so no run reuses an old folder. The
    // Cleanup guard's destructor removes the folder however the test ends, including after a
    // failed ASSERT returns early.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("korvane_assets", {}, false);
    struct Cleanup { juce::File f; ~Cleanup() { f.deleteRecursively(); } } cleanup { folder };

    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { generatorPath, folder.getFullPathName() }));
    // The output is collected before waiting so it can be printed when the exit code is not 0; the
    // wait allows 120000 ms.
    const auto output = generator.readAllProcessOutput();
    ASSERT_TRUE (generator.waitForProcessToFinish (120000));
    ASSERT_EQ (generator.getExitCode(), 0u) << output;

    juce::StringArray written;

    for (auto& f : folder.findChildFiles (juce::File::findFiles, false))
        written.add (f.getFileName());

    // Uses the same case-sensitive sort as embeddedFileNames, so the two joined strings compare
    // regardless of directory order.
    written.sort (false);
    EXPECT_EQ (written.joinIntoString (" "), embeddedFileNames().joinIntoString (" "))
        << "the generator's files and the embedded list differ";

    // A generated file that is missing fails this name's ASSERT and ends the test; SCOPED_TRACE
    // tags every failure with the file name.
    for (auto& name : embeddedFileNames())
    {
        SCOPED_TRACE (name);
        const auto committed = embedded (name);
        juce::MemoryBlock fresh;
        ASSERT_TRUE (folder.getChildFile (name).loadFileAsData (fresh));

        // Compressed bytes may legitimately differ, so the stream is compared after inflating; the
        // size check stops two empty results from passing as equal.
        if (name.endsWith (".zlib"))
        {
            const auto before = inflate (committed.data, (size_t) committed.size);
            EXPECT_GT (before.getSize(), 0u);
            EXPECT_TRUE (before == inflate (fresh.getData(), fresh.getSize()));
            continue;
        }

        const auto before = decode (committed.data, (size_t) committed.size);
        const auto after = decode (fresh.getData(), fresh.getSize());
        ASSERT_TRUE (before.isValid());
        ASSERT_TRUE (after.isValid());
        // Bounds must match before counting, since countDifferingPixels indexes both pictures by
        // the first one's size.
        ASSERT_EQ (after.getBounds(), before.getBounds());

        juce::Point<int> first;
        EXPECT_EQ (countDifferingPixels (before, after, first), 0)
            << "first difference at " << first.x << "," << first.y;
    }
}
