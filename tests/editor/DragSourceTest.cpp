/*
 * Tests the drag area that writes the processor's phrase to a MIDI file and asks for an external
 * drag of it. Each test makes a DragSource on its own inside a fresh temporary folder. record
 * points the source at that folder and swaps its drag starter for one that stores the requested
 * files and the file's bytes at that moment. dragGesture feeds a press, some drags and a release.
 * Tests then inspect the recorded drags, getTempFile and the folder, and TearDown destroys the
 * source before deleting the folder.
 */
#include "EditorFixture.h"
#include "EditorPictures.h"
#include "PhraseMidiFile.h"

#include <regex>

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace
{
    using DragSource = KorvaneAudioProcessorEditor::DragSource;

    // fileAtStart lets a test compare the bytes on disk at request time with the expected MIDI
    // data, which shows the file was fully written before the drag was asked for.
    struct DragRequest
    {
        juce::StringArray files;
        bool canMoveFiles = false;
        juce::MemoryBlock fileAtStart; // what the file held when the drag was asked for
    };

    // Every event of a gesture is this one: position (20, 20) on c, no modifiers, default pen
    // values, one click and the dragged flag set.
    juce::MouseEvent mouseEventOn (juce::Component& c)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> at { 20.0f, 20.0f };
        return { juce::Desktop::getInstance().getMainMouseSource(), at, {},
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &c, &c, now, at, now, 1, true };
    }

    PhraseStep step (int note, double start, double length)
    {
        PhraseStep s;
        s.note = note;
        s.start = start;
        s.length = length;
        return s;
    }

    juce::MemoryBlock contentsOf (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return m;
    }
}

// A drag area on its own, writing into a private folder and recording the
// drags it asks for instead of starting them.
class DragSourceTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // ctest runs test processes side by side: each needs a folder of its own.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("korvane_drag_test_" + juce::String::toHexString (juce::Random().nextInt64())
                                    + "_" + juce::String (juce::Time::getHighResolutionTicks()));
        ASSERT_TRUE (folder.createDirectory());
        // The source takes its phrase from the fixture's processor, so setting phraseSteps before
        // a gesture decides what gets written.
        source = std::make_unique<DragSource> (*processor);
        source->setSize (106, 101);
        record (*source);
    }

    void TearDown() override
    {
        source.reset();
        folder.deleteRecursively();
        EditorTest::TearDown();
    }

    void record (DragSource& s)
    {
        s.temporaryFolder = folder;
        s.startExternalDrag = [this] (const juce::StringArray& files, bool canMove)
        {
            // files[0] is read inside the callback, before a later gesture can rewrite it.
            drags.push_back ({ files, canMove, contentsOf (juce::File (files[0])) });
        };
    }

    // Press, move a few times, release: one gesture.
    void dragGesture (DragSource& s, int moves = 3)
    {
        const auto e = mouseEventOn (s);
        s.mouseDown (e);
        for (int i = 0; i < moves; ++i)
            s.mouseDrag (e);
        s.mouseUp (e);
    }

    juce::File folder;
    std::unique_ptr<DragSource> source;
    std::vector<DragRequest> drags;
};

TEST_F (DragSourceTest, AnEmptyPhraseWritesNoFileAndStartsNoDrag)
{
    dragGesture (*source);

    EXPECT_TRUE (drags.empty());
    EXPECT_EQ (source->getTempFile(), juce::File());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (DragSourceTest, OneGestureWritesTheFileOnceThenAsksForOneMovableDrag)
{
    processor->phraseSteps = { step (48, 0.0, 0.25), step (55, 0.5, 0.25) };
    // Five drag moves in one gesture still give only one request.
    dragGesture (*source, 5);

    ASSERT_EQ (drags.size(), 1u);
    const auto file = source->getTempFile();
    EXPECT_EQ (drags[0].files, juce::StringArray (file.getFullPathName()));
    EXPECT_TRUE (drags[0].canMoveFiles);
    EXPECT_EQ (file.getParentDirectory(), folder);
    // The name is temp_phrase_, then two decimal numbers of which the second may be negative, then
    // .mid.
    EXPECT_TRUE (std::regex_match (file.getFileName().toStdString(), std::regex ("temp_phrase_[0-9]+_-?[0-9]+\\.mid")))
        << file.getFileName();

    // Complete and closed before the drag was asked for.
    EXPECT_EQ (drags[0].fileAtStart, PhraseMidiFile::build (processor->phraseSteps));
}

TEST_F (DragSourceTest, LaterGesturesRewriteTheSameFileWithoutStaleBytes)
{
    processor->phraseSteps = { step (48, 0.0, 0.125), step (50, 0.25, 0.125), step (52, 0.5, 0.125) };
    dragGesture (*source);
    const auto file = source->getTempFile();

    processor->phraseSteps = { step (40, 0.0, 1.0) };
    dragGesture (*source);

    ASSERT_EQ (drags.size(), 2u);
    EXPECT_EQ (source->getTempFile(), file);
    // The second phrase has one step where the first had three, so a shorter write over the old
    // file must drop its tail. Equal bytes and a single file in the folder show that the name was
    // reused.
    EXPECT_EQ (contentsOf (file), PhraseMidiFile::build (processor->phraseSteps));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (DragSourceTest, AFileThatCannotBeCreatedStartsNoDragAndTheNextGestureTriesAgain)
{
    processor->phraseSteps = { step (48, 0.0, 0.25) };
    // With the folder removed the write fails and no drag is asked for; once the folder is back,
    // the next gesture writes the file and asks again.
    folder.deleteRecursively();
    dragGesture (*source);
    EXPECT_TRUE (drags.empty());

    folder.createDirectory();
    dragGesture (*source);
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_TRUE (source->getTempFile().existsAsFile());
}

TEST_F (DragSourceTest, AFileMovedAwayByTheDropIsMadeAgainUnderItsName)
{
    processor->phraseSteps = { step (48, 0.0, 0.25) };
    dragGesture (*source);
    const auto file = source->getTempFile();
    const auto moved = folder.getChildFile ("moved.mid");
    // The next gesture finds the name free and writes a new file there, leaving moved.mid
    // untouched.
    ASSERT_TRUE (file.moveFileTo (moved));

    dragGesture (*source);
    EXPECT_EQ (drags.size(), 2u);
    EXPECT_TRUE (file.existsAsFile());

    // Destroying the drag area deletes its own file only.
    source.reset();
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (moved.existsAsFile());
}

#if ! JUCE_WINDOWS
TEST_F (DragSourceTest, ALinkPlantedAtTheNameIsNeverWrittenThrough)
{
    processor->phraseSteps = { step (48, 0.0, 0.25) };
    dragGesture (*source);
    const auto file = source->getTempFile();

    // The drop moved the file away, and someone left a link in its place.
    const auto victim = folder.getChildFile ("victim.txt");
    ASSERT_TRUE (victim.replaceWithText ("keep me"));
    ASSERT_TRUE (file.deleteFile());
    // symlink returns 0 on success, and the link now sits at the name the next gesture writes to.
    ASSERT_EQ (symlink (victim.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);

    processor->phraseSteps = { step (50, 0.0, 0.5) };
    dragGesture (*source);

    // The link's target keeps its text and the name now holds a regular file with the new phrase,
    // so the write replaced the link rather than following it.
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    EXPECT_FALSE (file.isSymbolicLink());
    EXPECT_EQ (contentsOf (file), PhraseMidiFile::build (processor->phraseSteps));
}
#endif

TEST_F (DragSourceTest, ClosingTheEditorDeletesItsFile)
{
    processor->phraseSteps = { step (48, 0.0, 0.25) };
    auto& e = openEditor();
    // The editor holds its own DragSource; recording it sends that one's files into the test
    // folder too.
    auto& editorSource = static_cast<DragSource&> (Access::dragSource (e));
    record (editorSource);
    dragGesture (editorSource);

    const auto file = editorSource.getTempFile();
    ASSERT_TRUE (file.existsAsFile());
    editor.reset();
    EXPECT_FALSE (file.exists());
}

// The icon's place scales with the component's width, each product truncated.
TEST_F (DragSourceTest, IconFollowsTheWidth)
{
    const auto icon = EditorPictures::dragIcon();
    ASSERT_TRUE (icon.isValid());

    struct Case
    {
        int width;
        juce::Rectangle<int> iconArea;
    };

    // Each edge is the 106-wide area times width / 106, truncated. At width 105: 10 becomes 9.9,
    // so 9; 27 becomes 26.7, so 26; 80 becomes 79.2, so 79; 48 becomes 47.5, so 47.
    for (const auto& c : { Case { 106, { 10, 27, 80, 48 } }, Case { 212, { 20, 54, 160, 96 } },
                           Case { 105, { 9, 26, 79, 47 } } })
    {
        source->setSize (c.width, c.width);
        juce::Image painted (juce::Image::ARGB, c.width, c.width, true);
        // The expected image is the icon drawn by hand into an empty image, so any other ink the
        // component paints counts as a difference.
        juce::Image expected (juce::Image::ARGB, c.width, c.width, true);
        {
            juce::Graphics g (painted);
            source->paintEntireComponent (g, true);
            juce::Graphics e (expected);
            e.drawImage (icon, c.iconArea.getX(), c.iconArea.getY(), c.iconArea.getWidth(), c.iconArea.getHeight(),
                         0, 0, 80, 48);
        }

        int differing = 0;
        for (int y = 0; y < c.width; ++y)
            for (int x = 0; x < c.width; ++x)
                differing += painted.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "width " << c.width;
    }
}
