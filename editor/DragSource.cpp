// The drag area: the phrase handed to the desktop as a MIDI file.
#include "KorvaneAudioProcessorEditor.h"

#include "EditorLayout.h"
#include "EditorPictures.h"
#include "PhraseMidiFile.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <unistd.h>
#endif

namespace
{
    enum class NewFile
    {
        written,   // created, written (write errors ignored) and closed
        nameTaken, // something already stands at that name
        failed     // could not be created
    };

    // Creates the file only if nothing, not even a dangling link, has that
    // name: the temporary folder may be shared, and a link planted there
    // must never redirect our write.
    NewFile writeNewFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        const auto* data = static_cast<const char*> (bytes.getData());
        auto remaining = bytes.getSize();

       #if JUCE_WINDOWS
        const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
        {
            const auto error = GetLastError();
            return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFile::nameTaken : NewFile::failed;
        }

        while (remaining > 0)
        {
            DWORD written = 0;
            const auto chunk = (DWORD) juce::jmin (remaining, (size_t) 0x10000000);
            if (! WriteFile (handle, data, chunk, &written, nullptr) || written == 0)
                break;
            data += written;
            remaining -= written;
        }

        CloseHandle (handle);
       #else
        const int fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return errno == EEXIST ? NewFile::nameTaken : NewFile::failed;

        while (remaining > 0)
        {
            const auto written = write (fd, data, remaining);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            data += written;
            remaining -= (size_t) written;
        }

        close (fd);
       #endif

        return NewFile::written;
    }

    // Removes a file or link at that name, never a folder.
    void removeEntry (const juce::File& file)
    {
       #if JUCE_WINDOWS
        DeleteFileW (file.getFullPathName().toWideCharPointer());
       #else
        unlink (file.getFullPathName().toRawUTF8());
       #endif
    }

    juce::File newTempFile (const juce::File& folder)
    {
        return folder.getChildFile ("temp_phrase_" + juce::String (juce::Time::currentTimeMillis()) + "_"
                                    + juce::String (juce::Random::getSystemRandom().nextInt()) + ".mid");
    }

    // A clash with a name nobody should be using: try a few more before giving up.
    constexpr int maxNameAttempts = 8;
}

KorvaneAudioProcessorEditor::DragSource::DragSource (KorvaneAudioProcessor& p)
    : audioProcessor (p)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

KorvaneAudioProcessorEditor::DragSource::~DragSource()
{
    // Gone already when a drop target moved it away.
    if (tempFile.existsAsFile())
        tempFile.deleteFile();
}

void KorvaneAudioProcessorEditor::DragSource::paint (juce::Graphics& g)
{
    const auto icon = EditorPictures::dragIcon();
    if (! icon.isValid())
        return;

    const float s = (float) getWidth() / (float) layout::dragSource.getWidth();
    g.drawImage (icon, (int) (10.0f * s), (int) (27.0f * s), (int) (80.0f * s), (int) (48.0f * s),
                 0, 0, icon.getWidth(), icon.getHeight());
}

void KorvaneAudioProcessorEditor::DragSource::mouseDown (const juce::MouseEvent&)
{
    dragStartedInGesture = false;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void KorvaneAudioProcessorEditor::DragSource::mouseDrag (const juce::MouseEvent&)
{
    // One drag per gesture: every further drag event would otherwise rewrite
    // the file under a drop target that may be reading it, and ask for yet
    // another drag while the first still runs.
    if (! dragStartedInGesture)
        dragStartedInGesture = exportPhrase();

    repaint();
}

void KorvaneAudioProcessorEditor::DragSource::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

bool KorvaneAudioProcessorEditor::DragSource::exportPhrase()
{
    if (audioProcessor.phraseSteps.empty())
        return false;

    const auto bytes = PhraseMidiFile::build (audioProcessor.phraseSteps);

    // The name is kept from the first file made, but each export makes a new
    // file there: the earlier one goes first, so a shorter phrase leaves no
    // stale bytes and nothing is written into a file a drop target may still
    // hold open. A name is only kept once a file of ours stands there, so the
    // destructor never deletes what someone else put in the folder.
    auto result = NewFile::failed;
    if (tempFile == juce::File())
    {
        for (int attempt = 0; attempt < maxNameAttempts && result != NewFile::written; ++attempt)
        {
            const auto candidate = newTempFile (temporaryFolder);
            result = writeNewFile (candidate, bytes);
            if (result == NewFile::written)
                tempFile = candidate;
            else if (result == NewFile::failed)
                break;
        }
    }
    else
    {
        removeEntry (tempFile);
        result = writeNewFile (tempFile, bytes);
    }

    if (result != NewFile::written)
        return false;

    const juce::StringArray files { tempFile.getFullPathName() };
    if (startExternalDrag)
        startExternalDrag (files, true);
    else
        juce::DragAndDropContainer::performExternalDragDropOfFiles (files, true);

    return true;
}
