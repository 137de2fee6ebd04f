#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// Where the framework's HTTP layer is curl, its requests can only be
// abandoned between its select() waits, up to a second apart; this build
// then talks to libcurl itself so that a cancel takes effect at once.
#if (JUCE_LINUX || JUCE_BSD) && JUCE_USE_CURL
 #define KORVANE_CURL_STATUS_CLIENT 1
#else
 #define KORVANE_CURL_STATUS_CLIENT 0
#endif

// Sends one GET and reports the answer's status and Location header. It
// never follows redirects and never reads the body.
class HttpStatusClient
{
public:
    struct Answer
    {
        int status = 0;
        juce::String location;
    };

    virtual ~HttpStatusClient() = default;

    // Blocks until the answer's headers are in; nothing when no answer came
    // or the client was cancelled.
    virtual std::optional<Answer> get (const juce::URL& address, int connectionTimeoutMs) = 0;

    // Any thread, any time: ends a get() in flight, and every later get()
    // returns nothing without sending.
    virtual void cancel() = 0;

    // The framework's client (juce::WebInputStream): the one shipped builds
    // use on Windows, where a cancel closes the connection at once.
    static std::unique_ptr<HttpStatusClient> createFrameworkClient();

   #if KORVANE_CURL_STATUS_CLIENT
    static std::unique_ptr<HttpStatusClient> createCurlClient();
   #endif

    // The client that cancels promptly on this platform.
    static std::unique_ptr<HttpStatusClient> createDefault();
};
