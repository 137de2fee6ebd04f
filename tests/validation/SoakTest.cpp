/*
 * Drives one prepared processor block by block against a steady host transport, regenerating a
 * phrase every eight bars and gliding every parameter toward randomly moving targets, while
 * OutputCheck collects every rendered block. SteadyTransport must be advanced after each block so
 * the phrase stays in time with it, and the play head is detached before the transport goes out of
 * scope.
 */
#include "ValidationSupport.h"

#include <cstdlib>

// Long renders of generated phrases under random parameter motion, faster
// than real time. Off unless KORVANE_SOAK_SECONDS gives the length of audio
// to render at each sample rate.
namespace
{
    class SteadyTransport final : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (bpm);
            info.setIsPlaying (true);
            info.setPpqPosition (ppq);
            info.setTimeSignature (TimeSignature { 4, 4 });
            return info;
        }

        // Advances by quarter notes: 256 samples at 48000 Hz and 126 bpm move ppq by 256 / 48000 *
        // 126 / 60, about 0.0112.
        void advance (int numSamples, double sampleRate) { ppq += numSamples / sampleRate * bpm / 60.0; }

        // Public so the test can change tempo per phrase; advance reads it on every call.
        double bpm = 126.0;

    private:
        double ppq = 0.0;
    };

    double soakSeconds()
    {
        const char* text = std::getenv ("KORVANE_SOAK_SECONDS");
        // Text that is not a number gives 0 from atof, so the test stays skipped.
        return text != nullptr ? std::atof (text) : 0.0;
    }

    class SoakTest : public ::testing::TestWithParam<double> {};

    TEST_P (SoakTest, GeneratedPhrasesWithParameterMotion)
    {
        const double seconds = soakSeconds();
        if (seconds <= 0.0)
            GTEST_SKIP() << "set KORVANE_SOAK_SECONDS to run";

        const double rate = GetParam();
        constexpr int block = 256;
        auto processor = validation::makePrepared (rate, block);
        SteadyTransport transport;
        processor->setPlayHead (&transport);

        // Seeded by the rate, so each rate's run repeats exactly yet differs from the other
        // rates'.
        juce::Random random ((juce::int64) rate);
        const auto& parameters = processor->getParameters();
        std::vector<float> targets ((size_t) parameters.size(), 0.5f);

        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        validation::OutputCheck check;
        // Fixed from the starting 126 bpm, so later tempo changes leave the spacing alone: at
        // 48000 Hz, 240 / 126 * 48000 / 256 is about 357.1, giving 357 blocks per bar and a phrase
        // every 2856 blocks.
        const int blocksPerBar = (int) (4.0 * 60.0 / transport.bpm * rate / block);

        for (long long b = 0; b < (long long) (seconds * rate / block); ++b)
        {
            // A new phrase every eight bars, sometimes with another tempo.
            if (b % (8 * blocksPerBar) == 0)
            {
                processor->accentsEnabled = random.nextBool();
                processor->slidesEnabled = random.nextBool();
                processor->restsEnabled = random.nextBool();
                processor->generatePhrase (24 + random.nextInt (36));
                processor->startPhrase();
                transport.bpm = 60.0 + random.nextInt (140);
            }

            // Every parameter glides toward a target that moves now and then.
            for (size_t i = 0; i < targets.size(); ++i)
            {
                if (random.nextInt (200) == 0)
                    targets[i] = random.nextFloat();
                auto* p = parameters[(int) i];
                // Closes 5% of the gap each block: a value of 0.2 with a target of 0.6 becomes
                // 0.22.
                p->setValueNotifyingHost (p->getValue() + 0.05f * (targets[i] - p->getValue()));
            }

            // No MIDI is ever added, so any sound comes from the started phrase.
            processor->processBlock (buffer, midi);
            midi.clear();
            transport.advance (block, rate);
            check.add (buffer);
        }

        // The transport is destroyed before the processor, so the processor must not keep a
        // pointer to it.
        processor->setPlayHead (nullptr);
        check.expectClean (std::to_string ((int) rate) + " Hz soak");
        EXPECT_GT (check.peak, 0.0) << "the phrases must be heard";
    }

    INSTANTIATE_TEST_SUITE_P (Rates, SoakTest, ::testing::Values (44100.0, 48000.0, 96000.0, 192000.0));
}
