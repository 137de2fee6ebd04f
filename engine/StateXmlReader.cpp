#include "StateXmlReader.h"
#include "StateXmlScreen.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string_view>

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    // The bytes the framework's reader would hand its parser: the length
    // field, but no more than the block holds.
    if (sizeInBytes > 8)
    {
        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (length > 0)
        {
            const auto* text = static_cast<const char*> (data) + 8;
            if (! StateXmlScreen::isSafeToParse (std::string_view (text, (size_t) juce::jmin (length, sizeInBytes - 8))))
                return {};
        }
    }

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}
