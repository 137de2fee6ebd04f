/*
 * A status client built on juce::WebInputStream that follows no redirects. While connect() blocks,
 * get() keeps a pointer to its stack-held stream in `inFlight` under the mutex, so that cancel()
 * can cancel it from another thread. The pointer is withdrawn before the stream is read or
 * destroyed. Once `cancelled` is set, it stays set for every later get().
 */
#include "HttpStatusClient.h"

#include <mutex>

namespace
{
    class FrameworkStatusClient final : public HttpStatusClient
    {
    public:
        std::optional<Answer> get (const juce::URL& address, int connectionTimeoutMs) override
        {
            // The second argument asks for a GET rather than a POST.
            juce::WebInputStream stream (address, false);
            stream.withConnectionTimeout (connectionTimeoutMs)
                  .withNumRedirectsToFollow (0);

            {
                const std::lock_guard<std::mutex> guard (lock);

                if (cancelled)
                    return {};

                inFlight = &stream;
            }

            // This blocks until the headers arrive or the connection fails; no progress listener
            // is passed.
            const auto connected = stream.connect (nullptr);

            {
                // Past this point cancel() no longer reaches the stream, so
                // it is ours alone to read.
                const std::lock_guard<std::mutex> guard (lock);
                inFlight = nullptr;

                if (cancelled)
                    return {};
            }

            if (! connected || stream.isError())
                return {};

            // A missing Location header gives an empty string.
            return Answer { stream.getStatusCode(), stream.getResponseHeaders()["Location"] };
        }

        void cancel() override
        {
            const std::lock_guard<std::mutex> guard (lock);
            cancelled = true;

            if (inFlight != nullptr)
                inFlight->cancel();
        }

    private:
        std::mutex lock;
        bool cancelled = false;
        juce::WebInputStream* inFlight = nullptr;
    };
}

std::unique_ptr<HttpStatusClient> HttpStatusClient::createFrameworkClient()
{
    return std::make_unique<FrameworkStatusClient>();
}

std::unique_ptr<HttpStatusClient> HttpStatusClient::createDefault()
{
   #if KORVANE_CURL_STATUS_CLIENT
    return createCurlClient();
   #else
    return createFrameworkClient();
   #endif
}
