/*
 * Tests how the processor's state goes to and comes back from the framework's binary-wrapped XML:
 * parameter values as child elements and MIDI controller bindings as `<id>_midi_cc` attributes on
 * the root. Helpers save and restore through getStateInformation and setStateInformation, build
 * blocks by hand from a four-byte magic, a four-byte length, the text and an optional zero, and
 * learn bindings through the processor's learn calls. donorState supplies a state far from the
 * defaults. A block that restores must give back exactly the donor's values and bindings, and one
 * that is refused must leave the earlier saved state unchanged byte for byte.
 * StateXmlScreen::maximumBytes is the largest text a restore accepts.
 */
#include "ProcessorFixture.h"
#include "StateXmlScreen.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
    juce::MemoryBlock saveState (KorvaneAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    void restore (KorvaneAudioProcessor& p, const juce::MemoryBlock& block)
    {
        // The size is cast to int because setStateInformation takes an int.
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::MemoryBlock& block)
    {
        // Returns null when the block does not hold parsable XML, which the tests check before
        // dereferencing.
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    juce::MemoryBlock toBlock (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // The framework's header around raw text, with whatever length field.
    juce::MemoryBlock blockWithText (const juce::String& text, juce::uint32 lengthField, bool terminate = true)
    {
        juce::MemoryOutputStream out;
        // The same magic that byteBlock writes; only the length field and the terminator differ
        // between the helpers.
        out.writeInt (0x21324356);
        // The length field is written as given, so it can disagree with the text actually present.
        out.writeInt ((int) lengthField);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        // Leaving out the zero tests a reader that must stop at the end of the data.
        if (terminate)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    juce::MemoryBlock textBlock (const juce::String& text)
    {
        // The length is the UTF-8 byte count, not the character count.
        return blockWithText (text, (juce::uint32) text.getNumBytesAsUTF8());
    }

    // As above, for bytes that need not be UTF-8.
    juce::MemoryBlock byteBlock (const std::string& bytes)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        // The length is the raw byte count, and the zero is always written.
        out.writeInt ((int) bytes.size());
        out.write (bytes.data(), bytes.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Matches any child by its id attribute whatever its tag and returns the first match, or
    // nullptr; callers dereference the result directly.
    juce::XmlElement* paramElement (juce::XmlElement& root, const char* id)
    {
        for (auto* child : root.getChildIterator())
            if (child->getStringAttribute ("id") == id)
                return child;
        return nullptr;
    }

    // Reads the parameter's plain value, not its 0..1 form.
    float valueOf (KorvaneAudioProcessor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

    void set (KorvaneAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.parameters.getParameter (id);
        // Converts the plain value into the 0..1 range and sets it as a host-visible change.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void sendController (KorvaneAudioProcessor& p, int controller, int value)
    {
        // Every controller is sent on channel 1.
        p.handleMidiLearnMessage (juce::MidiMessage::controllerEvent (1, controller, value));
    }

    // Learns controller `number` for `id` the way the editor and the audio
    // thread do it.
    void learn (KorvaneAudioProcessor& p, const char* id, int number)
    {
        p.startMidiLearn (id);
        // Value 0: only the controller number matters for learning.
        sendController (p, number, 0);
        // Closes learn mode so no learn is left pending.
        p.cancelMidiLearn();
    }

    // A processor far from the defaults, whose state would change any other.
    juce::MemoryBlock donorState()
    {
        KorvaneAudioProcessor donor;
        set (donor, "cutoff", 0.9f);
        set (donor, "accent", 0.75f);
        set (donor, "diablo", 1.0f);
        // Replaces decay's default controller 16 with 20.
        learn (donor, "decay", 20);
        // type has no default binding, so this adds one.
        learn (donor, "type", 1);
        return saveState (donor);
    }

    // Text that would send the framework's parser into deep recursion: an
    // entity that expands into itself, and elements nested `depth` deep.
    const char* const recursiveEntity = "<!DOCTYPE Korvane [x y z <!ENTITY a \"&bcdea;\">]><Korvane v=\"&a;\"/>";

    // Built as a standard string: the framework's string grows by copying
    // the whole text on every append.
    juce::String nested (int depth, const std::string& openTag = "<Korvane>")
    {
        // Depth 3 gives three opening tags followed by three closing ones.
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += openTag;
        for (int i = 0; i < depth; ++i)
            text += "</Korvane>";
        return juce::String (text);
    }

    void expectDonorValuesAndBindings (KorvaneAudioProcessor& p)
    {
        EXPECT_FLOAT_EQ (valueOf (p, "cutoff"), 0.9f);
        EXPECT_FLOAT_EQ (valueOf (p, "accent"), 0.75f);
        EXPECT_EQ (valueOf (p, "diablo"), 1.0f);
        EXPECT_EQ (p.getMidiBinding ("decay"), 20);
        EXPECT_EQ (p.getMidiBinding ("type"), 1);
    }
}

TEST (PluginState, DefaultStateIsTheFrameworksBinaryXml)
{
    KorvaneAudioProcessor p;
    const auto block = saveState (p);
    const auto* bytes = static_cast<const char*> (block.getData());

    // 8 header bytes plus the terminator, so more than 9 means some text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    juce::uint32 length = 0;
    std::memcpy (&length, bytes + 4, 4);
    // The length field counts the text without its zero, and is stored little-endian.
    EXPECT_EQ (juce::ByteOrder::swapIfBigEndian (length), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text sits between the 8-byte header and the trailing zero.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8), block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korvane ")) << text;
    // The XML is written on a single line.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = parse (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Korvane");
    // One child per parameter id.
    EXPECT_EQ (xml->getNumChildElements(), ParameterIds::count);
    for (const auto* id : ParameterIds::all)
        EXPECT_NE (paramElement (*xml, id), nullptr) << id;

    struct Default { const char* id; int controller; };
    const Default defaults[] {
        { "decay", 16 }, { "release", 72 }, { "accent", 17 }, { "envMod", 19 }, { "resonance", 71 },
        { "cutoff", 74 }, { "osc", 75 }, { "subAmount", 79 }, { "drive", 81 }, { "output", 85 },
        { "tune", 76 }, { "detune", 77 }, { "diablo", 83 },
    };
    // Exactly the thirteen defaults below, so nothing else is written on the root.
    EXPECT_EQ (xml->getNumAttributes(), 13);
    for (const auto& d : defaults)
        EXPECT_EQ (xml->getStringAttribute (juce::String (d.id) + "_midi_cc"), juce::String (d.controller)) << d.id;
    EXPECT_FALSE (xml->hasAttribute ("type_midi_cc"));
}

TEST (PluginState, ValuesAndALearnedBindingSurviveIntoAFreshProcessor)
{
    const auto block = donorState();
    const auto xml = parse (block);
    ASSERT_NE (xml, nullptr);
    // The learned binding for type is written beside the defaults.
    EXPECT_EQ (xml->getStringAttribute ("type_midi_cc"), "1");

    KorvaneAudioProcessor fresh;
    restore (fresh, block);
    expectDonorValuesAndBindings (fresh);

    // Saving the restored processor gives the same block back.
    EXPECT_EQ (saveState (fresh), block);

    // type is bound to controller 1, so the full value 127 sets it to its top value 1.0.
    sendController (fresh, 1, 127);
    EXPECT_EQ (valueOf (fresh, "type"), 1.0f);
}

TEST (PluginState, MalformedBlocksChangeNothing)
{
    const auto valid = donorState();
    const auto validXml = parse (valid);
    ASSERT_NE (validXml, nullptr);

    auto withByte = [&valid] (size_t offset, juce::uint8 value)
    {
        auto copy = valid;
        static_cast<juce::uint8*> (copy.getData())[offset] = value;
        return copy;
    };
    // Overwrites the length field at offset 4, little-endian as the framework writes it.
    auto withLength = [&valid] (juce::uint32 length)
    {
        auto copy = valid;
        const auto field = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (copy.getData()) + 4, &field, 4);
        return copy;
    };
    // Re-encodes the donor's XML with only its root tag changed.
    auto withTag = [&validXml] (const char* tag)
    {
        auto xml = *validXml;
        xml.setTagName (tag);
        return toBlock (xml);
    };

    // Bytes after the root that are not UTF-8: the framework's reader would
    // accept both, the second only after reading past the terminator.
    const auto validText = validXml->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();

    struct Case { const char* label; juce::MemoryBlock block; };
    // Read as a signed 32-bit field, 0x80000000 is negative and 0xffffffff is -1.
    const Case cases[] {
        { "empty", {} },
        { "8 bytes", juce::MemoryBlock (valid.getData(), 8) },
        { "wrong magic", withByte (0, 'X') },
        { "length 0", withLength (0) },
        { "negative length", withLength (0x80000000u) },
        { "length -1", withLength (0xffffffffu) },
        { "unparsable XML", textBlock ("<Korvane decay_midi_cc=\"20\"><PARAM id=\"cutoff\" value=\"0.9\"/>") },
        { "not XML", textBlock ("just some text") },
        { "stray continuation byte", byteBlock (validText + "\x80") },
        { "lead byte before the terminator", byteBlock (validText + "\xf0") },
        { "processing instruction inside the root",
          textBlock (juce::String (validText).replace ("<PARAM", "<?pi?>x<PARAM")) },
        { "DOCTYPE with an entity expanding into itself", textBlock (recursiveEntity) },
        { "DOCTYPE alone", textBlock ("<!DOCTYPE Korvane>" + validText) },
        { "comment inside the root", textBlock (juce::String (validText).replace ("<PARAM", "<!-- x --><PARAM")) },
        { "50,000 nested elements", textBlock (nested (50000)) },
        { "17 nested elements", textBlock (nested (17)) },
        { "the donor's state with a leaf at level 17",
          textBlock (juce::String (validText).replace ("</Korvane>", juce::String::repeatedString ("<a>", 15) + "<b/>"
                                                                     + juce::String::repeatedString ("</a>", 15) + "</Korvane>")) },

        // The donor's own state, with one '<' in an overlong form that the
        // framework's decoder reads as '<', and the instruction that hangs
        // the framework's parser, hidden the same way.
        { "a parameter in overlong form", byteBlock (juce::String (validText).replaceFirstOccurrenceOf ("<PARAM", "\xc0\xbcPARAM").toStdString()) },
        { "an instruction in overlong form", byteBlock ("<Korvane>\xc0\xbc?x?>a</Korvane>") },
        { "text after the root", textBlock (validText + "x") },
        { "other tag", withTag ("KorvaneX") },
        { "other tag, shorter", withTag ("Korvan") },
    };

    // Set apart from the donor, so any case that was wrongly accepted would change the saved
    // state.
    KorvaneAudioProcessor p;
    set (p, "cutoff", 0.3f);
    learn (p, "resonance", 5);
    const auto before = saveState (p);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        restore (p, c.block);
        // A refused block must leave every value and binding as it was, byte for byte.
        EXPECT_EQ (saveState (p), before);
        restore (p, before);   // so that one case read cannot fail the next
    }
}

TEST (PluginState, NestingUpToSixteenLevelsStillRestores)
{
    // The bound leaves the format room to grow: extra levels inside a
    // parameter's element are read past, and the values still restore.
    auto xml = parse (donorState());
    ASSERT_NE (xml, nullptr);
    // The root is level 1 and this PARAM element level 2; the loop adds levels 3 to 16, each
    // inside the previous one, so the deepest is level 16, one short of the 17-level case that is
    // refused.
    auto* level = paramElement (*xml, "release");
    for (int depth = 3; depth <= 16; ++depth)
        level = level->createNewChildElement ("EXTRA");

    KorvaneAudioProcessor p;
    restore (p, toBlock (*xml));
    expectDonorValuesAndBindings (p);
}

TEST (PluginState, AStateUpToTheBoundStillRestores)
{
    // White space after the root: the text the parser reads, padded.
    const auto valid = donorState();
    // Drops the 8-byte header and the trailing zero, leaving the XML text itself.
    const std::string text (static_cast<const char*> (valid.getData()) + 8, valid.getSize() - 9);
    // Pads with spaces to exactly `size` bytes; the size must be at least the text's length.
    const auto padded = [&text] (std::size_t size) { return text + std::string (size - text.size(), ' '); };

    KorvaneAudioProcessor atTheBound;
    // Exactly maximumBytes of text is still read.
    restore (atTheBound, byteBlock (padded (StateXmlScreen::maximumBytes)));
    expectDonorValuesAndBindings (atTheBound);

    KorvaneAudioProcessor overTheBound;
    const auto before = saveState (overTheBound);
    // One byte more is refused, and the state stays as it was.
    restore (overTheBound, byteBlock (padded (StateXmlScreen::maximumBytes + 1)));
    EXPECT_EQ (saveState (overTheBound), before);
}

TEST (PluginState, HostileBlocksAreRefusedOnASmallStack)
{
    // Hosts restore on threads of their own, some with small stacks.
    struct Restorer final : juce::Thread
    {
        // A 64 KiB stack for the restores.
        Restorer() : juce::Thread ("small stack", 64 * 1024) {}
        void run() override
        {
            for (const auto& block : blocks)
                processor.setStateInformation (block.getData(), (int) block.getSize());
        }
        KorvaneAudioProcessor processor;
        std::vector<juce::MemoryBlock> blocks;
    };

    Restorer restorer;
    // The third text opens every level with "< Korvane" and puts a quoted "/>" inside an
    // attribute.
    for (const auto& text : { juce::String (recursiveEntity), nested (50000), nested (1000, "< Korvane a='/>'>") })
        restorer.blocks.push_back (textBlock (text));
    // Nesting the screen would not see: each '<' in an overlong form.
    std::string hidden = "<Korvane>";
    for (int i = 0; i < 1000; ++i)
        hidden += "\xc0\xbc" "a>";
    restorer.blocks.push_back (byteBlock (hidden + "</Korvane>"));
    const auto before = saveState (restorer.processor);
    // The restores must finish within 120 seconds and then leave the state unchanged.
    ASSERT_TRUE (restorer.startThread());
    ASSERT_TRUE (restorer.waitForThreadToExit (120000));
    EXPECT_EQ (saveState (restorer.processor), before);
}

TEST (PluginState, ALengthBeyondTheDataReadsTheBytesPresent)
{
    const auto valid = donorState();
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (valid.getData()) + 8),
                             valid.getSize() - 9);

    for (bool terminated : { true, false })
    {
        SCOPED_TRACE (terminated ? "with its zero" : "without its zero");
        KorvaneAudioProcessor p;
        // The length field claims far more bytes than exist; only the bytes present are read.
        restore (p, blockWithText (text, 0x7fffffffu, terminated));
        expectDonorValuesAndBindings (p);
    }
}

TEST (PluginState, TheTagMatchesInAnyLetterCase)
{
    auto xml = parse (donorState());
    ASSERT_NE (xml, nullptr);
    // Upper-case root tag, otherwise the donor's state.
    xml->setTagName ("KORVANE");

    KorvaneAudioProcessor p;
    restore (p, toBlock (*xml));
    expectDonorValuesAndBindings (p);

    // The processor's own tag is what it writes next.
    EXPECT_EQ (parse (saveState (p))->getTagName(), "Korvane");
}

TEST (PluginState, BindingTextReadsLikeADecimalInteger)
{
    struct Case { const char* text; int number; };
    // A leading integer is taken and the rest ignored, text with no digits gives 0, and 300 is
    // kept as it is.
    const Case cases[] {
        { "20x", 20 }, { "  7", 7 }, { "+9", 9 }, { "-3", -3 }, { "abc", 0 }, { "", 0 },
        { "300", 300 }, { "12.7", 12 }, { "\t42 ", 42 },
    };

    const auto base = parse (donorState());
    ASSERT_NE (base, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        auto xml = *base;
        xml.setAttribute ("decay_midi_cc", c.text);

        KorvaneAudioProcessor p;
        restore (p, toBlock (xml));
        EXPECT_EQ (p.getMidiBinding ("decay"), c.number);

        // Numbers outside 0..127 are kept and saved, but no controller sends them.
        EXPECT_EQ (parse (saveState (p))->getStringAttribute ("decay_midi_cc"), juce::String (c.number));
        // Only 0..127 is a controller number a message can carry.
        if (juce::isPositiveAndBelow (c.number, 128))
        {
            sendController (p, c.number, 127);
            EXPECT_EQ (valueOf (p, "decay"), 1.0f);
        }
        else
        {
            const float decay = valueOf (p, "decay");
            // Masking gives a controller that can be sent, such as 300 → 44 or -3 → 125; a binding
            // outside 0..127 must not answer to it.
            sendController (p, c.number & 0x7f, 127);
            EXPECT_EQ (valueOf (p, "decay"), decay);
        }
    }
}

TEST (PluginState, ARestoreAddsAndChangesBindingsButNeverRemovesOne)
{
    KorvaneAudioProcessor p;
    // The restore below must leave both this learned binding and this pending learn alone.
    learn (p, "envMod", 40);
    p.startMidiLearn ("osc");

    // A root with two bindings and no parameter elements.
    juce::XmlElement xml ("Korvane");
    xml.setAttribute ("type_midi_cc", 1);
    xml.setAttribute ("cutoff_midi_cc", 20);
    restore (p, toBlock (xml));

    EXPECT_EQ (p.getMidiBinding ("type"), 1);
    EXPECT_EQ (p.getMidiBinding ("cutoff"), 20);
    EXPECT_EQ (p.getMidiBinding ("envMod"), 40);
    // decay keeps its default controller, since the block does not mention it.
    EXPECT_EQ (p.getMidiBinding ("decay"), 16);
    EXPECT_EQ (p.getLearnTarget(), "osc"); // a pending learn is left alone
    // Ends the pending learn before the processor is destroyed.
    p.cancelMidiLearn();
}

TEST (PluginState, ABindingThatTimedOutStaysGoneUntilAFreshProcessorRestores)
{
    // Bound through a restore, so the state tree itself once carried it.
    juce::XmlElement bindType ("Korvane");
    bindType.setAttribute ("type_midi_cc", 1);

    KorvaneAudioProcessor p;
    restore (p, toBlock (bindType));
    for (const char* id : { "type", "resonance" })
    {
        // Each learn is started and then has its timer fired; as checked below, neither binding
        // survives this, including type's from the restore and resonance's default.
        p.startMidiLearn (id);
        p.timerCallback();
    }

    const auto block = saveState (p);
    const auto xml = parse (block);
    EXPECT_FALSE (xml->hasAttribute ("type_midi_cc"));
    EXPECT_FALSE (xml->hasAttribute ("resonance_midi_cc"));

    restore (p, block);
    // Restoring the same processor does not bring the bindings back, since the block no longer
    // carries them.
    EXPECT_FALSE (p.getMidiBinding ("type").has_value());
    EXPECT_FALSE (p.getMidiBinding ("resonance").has_value());

    // A fresh processor starts from the defaults, so resonance's comes back.
    KorvaneAudioProcessor fresh;
    restore (fresh, block);
    EXPECT_FALSE (fresh.getMidiBinding ("type").has_value());
    EXPECT_EQ (fresh.getMidiBinding ("resonance"), 71);
}

TEST_F (ProcessorTest, AValueThatIsNotAFiniteNumberKeepsTheCurrentOne)
{
    const auto base = parse (donorState());
    ASSERT_NE (base, nullptr);

    // Ten exponent digits overflow the framework's number reader; the first
    // of these wraps to 1e1 there.
    for (const char* bad : { "nan", "-nan", "inf", "-inf", "1e39", "1e4294967297", " -0.5E+0012345678901", "0e-9999999999" })
    {
        SCOPED_TRACE (bad);
        // Reset before each case, so that the expectations compare against known values.
        setParameter ("cutoff", 0.3f);
        setParameter ("accent", 0.29f);
        setParameter ("diablo", 0.0f);
        setParameter ("type", 0.4f);

        auto xml = *base;
        paramElement (xml, "cutoff")->setAttribute ("value", bad);
        paramElement (xml, "diablo")->setAttribute ("value", bad);
        paramElement (xml, "type")->setAttribute ("value", bad);
        paramElement (xml, "type")->setTagName ("OTHER"); // the framework reads any child's id
        const auto block = toBlock (xml);
        processor->setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_FLOAT_EQ (valueOf (*processor, "cutoff"), 0.3f);
        EXPECT_EQ (valueOf (*processor, "diablo"), 0.0f);
        EXPECT_FLOAT_EQ (valueOf (*processor, "type"), 0.4f);
        // Accent still gets the donor's 0.75 and decay the donor's binding, although other values
        // in the same block were refused.
        EXPECT_FLOAT_EQ (valueOf (*processor, "accent"), 0.75f); // the rest still restores
        EXPECT_EQ (processor->getMidiBinding ("decay"), 20);

        // Plays a note at velocity 120 and checks every output sample, then releases the note so
        // the next case starts with no key held.
        const auto audio = runBlock (events ({ { on (36, 120), 0 } }));
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (0, i)));
        runBlock (events ({ { off (36), 0 } }));
    }
}

TEST (PluginState, AValueWithAnExponentReadsAsTheNumber)
{
    // Leading zeros are no digits of the exponent that the reader counts.
    const auto base = parse (donorState());
    ASSERT_NE (base, nullptr);
    // Each text is 0.5: 0.05 × 10, +.5 × 1, and 5,000,000,000 × 10⁻¹⁰, whose exponent is written
    // with many leading zeros.
    for (const char* text : { "5e-1", "0.05E+1", "5000000000e-000000000000000010", "+.5e0" })
    {
        SCOPED_TRACE (text);
        auto xml = *base;
        paramElement (xml, "cutoff")->setAttribute ("value", text);
        KorvaneAudioProcessor p;
        restore (p, toBlock (xml));
        EXPECT_FLOAT_EQ (valueOf (p, "cutoff"), 0.5f);
    }
}
