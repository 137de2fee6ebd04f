#include "KorvaneAudioProcessor.h"

#include <system_error>

void KorvaneAudioProcessor::startUpdateCheck()
{
    auto expected = false;

    if (! updateCheckStarted.compare_exchange_strong (expected, true))
        return;

    try
    {
       #if KORVANE_UPDATE_TEST_SEAM
        UpdateCheckTesting::beforeThreadStart();
       #endif
        updateCheckThread = std::thread ([this] { checkForUpdate(); });
    }
    catch (const std::system_error&)
    {
        // Most format wrappers don't catch exceptions from the constructor,
        // so the host would go down with us. Run without a check instead.
    }
}

void KorvaneAudioProcessor::checkForUpdate()
{
    updateAvailable.exchange (updateRequest.run());
}

void KorvaneAudioProcessor::stopUpdateCheck()
{
    // Hosts create and destroy instances while scanning: don't make them
    // wait for a slow or silent server.
    updateRequest.cancel();

    if (updateCheckThread.joinable())
        updateCheckThread.join();
}
