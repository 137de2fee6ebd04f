/*
 * UpdateServer turns a base address into the update page's URL, carrying the plugin version as a
 * query, and decides which addresses may be contacted. UpdateRequest::run() asks for that page
 * through an HttpStatusClient and follows redirects itself, checking each hop against the server's
 * rules. It succeeds only on a 202 answer. With the test seam built in, forNewCheck() can be
 * pointed at a loopback port, and thread start can be made to throw.
 */
#include "UpdateCheck.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>

#ifndef KORVANE_UPDATE_BASE_URL
 #error "KORVANE_UPDATE_BASE_URL (the update server's https:// root) is set by the build"
#endif

namespace
{
    const char* const updatePage = "Korvane_update.php";

    bool isRedirect (int status)
    {
        // Only these five codes lead to another hop; any other status, 300 or 304 included, ends
        // the run.
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // "scheme://..." at the start, as RFC 3986 spells a scheme.
    bool hasScheme (const juce::String& reference)
    {
        const auto end = reference.indexOf ("://");
        return end > 0 && reference.substring (0, end).containsOnly ("abcdefghijklmnopqrstuvwxyz"
                                                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                     "0123456789+-.");
    }

    // Where a Location header points, relative to the address that sent it.
    juce::URL resolveLocation (const juce::URL& from, juce::String location)
    {
        location = location.trim();

        // An empty URL has no scheme, so permits() rejects it and run() returns false.
        if (location.isEmpty())
            return {};

        if (hasScheme (location))
            return juce::URL (location);

        if (location.startsWith ("//"))
            return juce::URL (from.getScheme() + ":" + location);

        auto origin = from.getScheme() + "://" + from.getDomain();

        if (from.getPort() > 0)
            origin << ":" << from.getPort();

        if (location.startsWithChar ('/'))
            return juce::URL (origin + location);

        const auto folder = ("/" + from.getSubPath (false)).upToLastOccurrenceOf ("/", true, false);
        return juce::URL (origin + folder + location);
    }
}

//==============================================================================
UpdateServer::UpdateServer (juce::String base, bool loopbackOnlyToUse)
    : baseAddress (std::move (base)), loopbackOnly (loopbackOnlyToUse)
{
    // This makes sure the page name is added as a path segment rather than glued onto the last
    // one.
    if (! baseAddress.endsWithChar ('/'))
        baseAddress << '/';
}

UpdateServer UpdateServer::shipped()
{
    return { KORVANE_UPDATE_BASE_URL, false };
}

juce::URL UpdateServer::pageAddress() const
{
    return juce::URL (baseAddress + updatePage + "?v=" + JucePlugin_VersionString);
}

bool UpdateServer::permits (const juce::URL& address) const
{
    const auto scheme = address.getScheme().toLowerCase();

    if (loopbackOnly)
        return (scheme == "http" || scheme == "https") && address.getDomain() == "127.0.0.1";

    return scheme == "https" && address.getDomain().isNotEmpty();
}

//==============================================================================
UpdateRequest::UpdateRequest (UpdateServer serverToAsk, std::unique_ptr<HttpStatusClient> clientToUse)
    : server (std::move (serverToAsk)), client (std::move (clientToUse))
{
    jassert (client != nullptr);
}

bool UpdateRequest::run()
{
    auto address = server.pageAddress();

    // Redirects are followed here rather than by the platform's HTTP client,
    // so every hop is held to the same rules and counted the same way on
    // every platform.
    for (int hop = 0; hop <= maxRedirects; ++hop)
    {
        // Checked before every request, the first page included, so a redirect cannot reach an
        // address that is not permitted.
        if (! server.permits (address))
            return false;

        const auto answer = client->get (address, connectionTimeoutMs);

        if (! answer.has_value())
            return false;

        // The first answer that is not a redirect decides the run: 202 is success, and any other
        // status is failure.
        if (! isRedirect (answer->status))
            return answer->status == 202;

        address = resolveLocation (address, answer->location);
    }

    // The answer after the last permitted hop was still a redirect.
    return false;
}

void UpdateRequest::cancel()
{
    // A get() in flight then returns nothing, so run() returns false, and later runs on this
    // request fail without sending.
    client->cancel();
}

//==============================================================================
#if KORVANE_UPDATE_TEST_SEAM
namespace
{
    // testLock guards testServerPort only; failThreadStart is atomic and read without the lock.
    std::mutex testLock;
    std::optional<int> testServerPort;
    std::atomic<bool> failThreadStart { false };
}

UpdateServer UpdateServer::loopback (int port)
{
    return { "http://127.0.0.1:" + juce::String (port) + "/", true };
}

UpdateServer UpdateServer::forNewCheck()
{
    const std::lock_guard<std::mutex> guard (testLock);
    return testServerPort.has_value() ? loopback (*testServerPort) : shipped();
}

UpdateCheckTesting::ScopedLoopbackServer::ScopedLoopbackServer (int port)
{
    const std::lock_guard<std::mutex> guard (testLock);
    // Restoring the previous port, rather than clearing it, lets nested scopes unwind in order.
    previousPort = testServerPort;
    testServerPort = port;
}

UpdateCheckTesting::ScopedLoopbackServer::~ScopedLoopbackServer()
{
    const std::lock_guard<std::mutex> guard (testLock);
    testServerPort = previousPort;
}

UpdateCheckTesting::ScopedThreadStartFailure::ScopedThreadStartFailure()  { failThreadStart = true; }
UpdateCheckTesting::ScopedThreadStartFailure::~ScopedThreadStartFailure() { failThreadStart = false; }

void UpdateCheckTesting::beforeThreadStart()
{
    // The same error std::thread reports when it cannot start a thread.
    if (failThreadStart)
        throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
}
#else
// Without the test seam, every check asks the shipped server.
UpdateServer UpdateServer::forNewCheck()
{
    return shipped();
}
#endif
