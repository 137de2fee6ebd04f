#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if defined (KORVANE_UPDATE_TEST_SEAM)
 #include "update/UpdateCheck.h"
#endif

namespace
{
    // Timers and async callbacks need the framework's message manager.
    class JuceEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { juce.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

   #if defined (KORVANE_UPDATE_TEST_SEAM)
    // Every processor a test makes asks a closed local port, never the
    // maker's server; the update tests set up servers of their own.
    const UpdateCheckTesting::ScopedLoopbackServer closedPort { 9 };
   #endif

    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
