#include "KorvaneAudioProcessor.h"
#include "StateXmlReader.h"

#include <algorithm>
#include <cmath>

// The saved state is the framework's binary XML: the parameter tree as it
// stands, plus one root attribute "<parameter ID>_midi_cc" per binding.
// Stored projects depend on this form.

namespace
{
    juce::String bindingAttribute (int parameterIndex)
    {
        return juce::String (ParameterIds::all[(size_t) parameterIndex]) + "_midi_cc";
    }

    // White space, an optional sign, then digits up to the first other
    // character; no digits reads as 0. Long digit runs wrap, as the
    // framework's own reader does, instead of overflowing.
    int readControllerNumber (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';
        if (negative || *p == '+')
            ++p;

        juce::uint32 number = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            number = number * 10u + (juce::uint32) (*p - '0');

        return (int) (negative ? 0u - number : number);
    }

    // The framework's number reader gathers an exponent's digits in an int,
    // so more than nine of them (after leading zeros) overflow it. Read as it
    // reads: white space, a sign, digits with one point, then the exponent.
    bool overflowsTheNumberReader (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        if (*p == '-' || *p == '+')
            ++p;

        bool digits = false, point = false;
        for (;; ++p)
        {
            if (p.isDigit())
                digits = true;
            else if (*p == '.' && ! point)
                point = true;
            else
                break;
        }
        if (! digits || (*p != 'e' && *p != 'E'))
            return false;

        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        while (*p == '0')
            ++p;
        int exponentDigits = 0;
        for (; p.isDigit(); ++p)
            ++exponentDigits;
        return exponentDigits > 9;
    }

    // Such an exponent makes no value a float can hold either.
    bool isUsableValue (const juce::var& value)
    {
        return ! (value.isString() && overflowsTheNumberReader (value.toString())) && std::isfinite ((float) value);
    }
}

void KorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto xml = parameters.copyState().createXml();
    if (xml == nullptr)
        return;

    for (int i = 0; i < ParameterIds::count; ++i)
        if (const auto number = midiLearn.getBinding (i))
            xml->setAttribute (bindingAttribute (i), *number);

    copyXmlToBinary (*xml, destData);
}

void KorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    // Rebuilt under the tree's own type, so a tag in other letter case is
    // not written back on the next save.
    juce::ValueTree restored (parameters.state.getType());
    restored.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);

    // The bindings live in midiLearn; a copy left in the tree would be saved
    // again after a time-out had removed the binding.
    for (int i = 0; i < ParameterIds::count; ++i)
        restored.removeProperty (bindingAttribute (i), nullptr);

    // A value that is not a finite number would reach the voices as it is,
    // and one the framework cannot read would overflow its reader: such a
    // parameter keeps the value it has. The framework takes a value from any
    // child naming a parameter, whatever its tag.
    for (auto child : restored)
    {
        const int index = ParameterIds::indexOf (child.getProperty ("id").toString());
        if (index >= 0 && child.hasProperty ("value") && ! isUsableValue (child.getProperty ("value")))
            child.setProperty ("value", rawParameters[(size_t) index]->load (std::memory_order_relaxed), nullptr);
    }

    parameters.replaceState (restored);

    // A restore adds and changes bindings but never removes one.
    for (int i = 0; i < ParameterIds::count; ++i)
    {
        const auto name = bindingAttribute (i);
        if (xml->hasAttribute (name))
            midiLearn.setBinding (i, readControllerNumber (xml->getStringAttribute (name)));
    }
}
