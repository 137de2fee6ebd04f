#pragma once

#include <optional>

#include "HttpStatusClient.h"

#include <memory>

// The server an update check may ask, and where its answers may send it.
// Shipped builds know one HTTPS server, fixed when the plug-in is built, and
// follow redirects only to HTTPS. Nothing read at run time can change that.
class UpdateServer
{
public:
    static UpdateServer shipped();

    // The server a check started now should ask: the shipped one, unless a
    // test has put a local one in its place.
    static UpdateServer forNewCheck();

   #if KORVANE_UPDATE_TEST_SEAM
    // http://127.0.0.1:<port>/, and nothing but that loopback address.
    static UpdateServer loopback (int port);
   #endif

    // The page asked first, with our version in the query.
    juce::URL pageAddress() const;

    // Whether a request may go to this address.
    bool permits (const juce::URL& address) const;

private:
    UpdateServer (juce::String base, bool loopbackOnly);

    juce::String baseAddress; // scheme, host and a trailing '/'
    bool loopbackOnly = false;
};

// One question to the update server: is there a newer version than ours?
// run() blocks the calling thread for the length of the exchange; cancel()
// may come from any thread at any time and makes run() give up promptly.
class UpdateRequest
{
public:
    static constexpr int connectionTimeoutMs = 3000;
    static constexpr int maxRedirects = 5;

    explicit UpdateRequest (UpdateServer serverToAsk,
                            std::unique_ptr<HttpStatusClient> clientToUse = HttpStatusClient::createDefault());

    // True only when the server answered 202. Any failure, a redirect to an
    // address the server doesn't permit, more than maxRedirects of them, or
    // a cancel gives false.
    bool run();

    void cancel();

private:
    const UpdateServer server;
    const std::unique_ptr<HttpStatusClient> client;

    JUCE_DECLARE_NON_COPYABLE (UpdateRequest)
};

#if KORVANE_UPDATE_TEST_SEAM
// Test-build controls over checks that processors start.
namespace UpdateCheckTesting
{
    // While one lives, new processors ask a local server instead of the
    // shipped one.
    class ScopedLoopbackServer
    {
    public:
        explicit ScopedLoopbackServer (int port);
        ~ScopedLoopbackServer();
        JUCE_DECLARE_NON_COPYABLE (ScopedLoopbackServer)

    private:
        std::optional<int> previousPort; // scopes nest: the outer one returns

    };

    // While one lives, the check's thread fails to start, as it does when
    // the system has no threads to give.
    class ScopedThreadStartFailure
    {
    public:
        ScopedThreadStartFailure();
        ~ScopedThreadStartFailure();
        JUCE_DECLARE_NON_COPYABLE (ScopedThreadStartFailure)
    };

    // Throws std::system_error while a ScopedThreadStartFailure lives.
    void beforeThreadStart();
}
#endif
