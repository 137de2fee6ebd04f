/*
 * A status client built directly on libcurl. get() builds a Transfer (one multi handle holding one
 * easy handle) and sets it up to send a single GET without following redirects. It then drives the
 * transfer with curl_multi_perform and curl_multi_poll until HeaderReader has seen the final
 * answer's closing blank line, the transfer ends, or a cancel arrives. refuseBody stops the
 * transfer at the first body bytes. cancel() sets a flag that stays set and, under the same mutex
 * that guards `waiting`, wakes the poll so the loop sees the flag at once.
 */
#include "HttpStatusClient.h"

#if KORVANE_CURL_STATUS_CLIENT

#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

#if LIBCURL_VERSION_NUM < 0x074400
 #error "libcurl 7.68 or later is needed (curl_multi_poll, curl_multi_wakeup)"
#endif

namespace
{
    // Collects the final answer's Location header. curl hands over one line
    // at a time, status lines included; 1xx interim answers come first.
    struct HeaderReader
    {
        juce::String location;
        bool interim = false;
        bool complete = false;

        // Returning the full byte count tells curl the line was taken; any other count would abort
        // the transfer. A blank line closes a header block, which makes the answer complete only
        // if its status was not 1xx: after "HTTP/1.1 100 Continue", a blank line and then
        // "HTTP/1.1 302 Found", the first blank line leaves `complete` false and the second sets
        // it.
        static size_t onLine (char* data, size_t size, size_t count, void* user)
        {
            auto& self = *static_cast<HeaderReader*> (user);
            const auto bytes = size * count;
            const auto line = juce::String::fromUTF8 (data, (int) bytes).trimEnd();

            if (line.startsWithIgnoreCase ("HTTP/"))
            {
                // The text after the first space, e.g. "302 Found", reads as 302; "HTTP/2 200"
                // reads as 200.
                const auto status = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
                self.interim = status >= 100 && status < 200;
                // Clearing here keeps a Location from an interim answer out of the final one.
                self.location.clear();
            }
            else if (line.isEmpty())
            {
                self.complete = ! self.interim;
            }
            else if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("location"))
            {
                self.location = line.fromFirstOccurrenceOf (":", false, false).trim();
            }

            return bytes;
        }
    };

    // curl joins a name lookup still in progress when a transfer is dropped,
    // which on a dead network can take seconds; with quick exit it leaves the
    // lookup thread to finish alone. That thread runs libcurl's code, so
    // libcurl must stay mapped even if the host unloads us first.
    bool mayLeaveLookupsBehind()
    {
       #if LIBCURL_VERSION_NUM >= 0x075700
        // Worked out once per process. dladdr finds the file that holds curl_easy_init;
        // RTLD_NOLOAD makes dlopen succeed only if that file is already loaded, and RTLD_NODELETE
        // keeps it mapped from then on. If either step fails, quick exit stays off.
        static const bool pinned = []
        {
            Dl_info info {};

            if (dladdr (reinterpret_cast<void*> (&curl_easy_init), &info) == 0 || info.dli_fname == nullptr)
                return false;

            return dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
        }();

        return pinned;
       #else
        return false;
       #endif
    }

    // Refusing the first body bytes ends the transfer: only the status counts.
    size_t refuseBody (char*, size_t, size_t, void*) { return 0; }

    struct Transfer
    {
        Transfer()
        {
            // Global init runs once, on the first Transfer. If it failed, both handles stay null
            // and configure() returns false.
            static const auto ready = curl_global_init (CURL_GLOBAL_DEFAULT) == CURLE_OK;

            if (! ready)
                return;

            multi = curl_multi_init();
            easy = curl_easy_init();
        }

        ~Transfer()
        {
            // The easy handle must leave the multi handle before either is cleaned up; `added`
            // tells whether it ever joined.
            if (multi != nullptr && easy != nullptr && added)
                curl_multi_remove_handle (multi, easy);

            if (easy != nullptr)
                curl_easy_cleanup (easy);

            if (multi != nullptr)
                curl_multi_cleanup (multi);
        }

        bool configure (const juce::String& url, HeaderReader& headers, int connectionTimeoutMs)
        {
            if (multi == nullptr || easy == nullptr)
                return false;

            // Rounded up to whole seconds: 1500 ms gives 2, 1 ms gives 1, 0 gives 0.
            const auto lowSpeedSeconds = ((long) connectionTimeoutMs + 999) / 1000;

            // The && chain stops at the first option curl rejects, and the handle is then never
            // added.
            const auto ok = curl_easy_setopt (easy, CURLOPT_URL, url.toRawUTF8()) == CURLE_OK
                && curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
               #if LIBCURL_VERSION_NUM >= 0x075500
                && curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
               #else
                && curl_easy_setopt (easy, CURLOPT_PROTOCOLS, (long) (CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK
               #endif
                && curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK
                && curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, (long) connectionTimeoutMs) == CURLE_OK
                && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_LIMIT, 100L) == CURLE_OK
                && curl_easy_setopt (easy, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds) == CURLE_OK
                && curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, HeaderReader::onLine) == CURLE_OK
                && curl_easy_setopt (easy, CURLOPT_HEADERDATA, &headers) == CURLE_OK
                && curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, refuseBody) == CURLE_OK;

           #if LIBCURL_VERSION_NUM >= 0x075700
            if (ok && mayLeaveLookupsBehind())
                curl_easy_setopt (easy, CURLOPT_QUICK_EXIT, 1L);
           #endif

            added = ok && curl_multi_add_handle (multi, easy) == CURLM_OK;
            return added;
        }

        CURLM* multi = nullptr;
        CURL* easy = nullptr;
        bool added = false;

        JUCE_DECLARE_NON_COPYABLE (Transfer)
    };

    class CurlStatusClient final : public HttpStatusClient
    {
    public:
        std::optional<Answer> get (const juce::URL& address, int connectionTimeoutMs) override
        {
            Transfer transfer;
            HeaderReader headers;

            if (! transfer.configure (address.toString (true), headers, connectionTimeoutMs))
                return {};

            {
                // Checking `cancelled` and publishing `waiting` under one lock means a cancel
                // either is seen here or finds `waiting` set and wakes the poll.
                const std::lock_guard<std::mutex> guard (lock);

                if (cancelled)
                    return {};

                waiting = transfer.multi;
            }

            // Each poll waits at most 1000 ms, and curl_multi_wakeup from cancel() ends that wait
            // early. The loop ends when the final headers are in, the transfer stops running, or a
            // cancel arrives.
            for (int running = 1; running > 0 && ! headers.complete && ! cancelled;)
            {
                if (curl_multi_perform (transfer.multi, &running) != CURLM_OK)
                    break;

                if (running > 0 && ! headers.complete
                     && curl_multi_poll (transfer.multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
                    break;
            }

            {
                const std::lock_guard<std::mutex> guard (lock);
                // Cleared before Transfer's destructor runs, so cancel() never wakes a multi
                // handle that has been freed.
                waiting = nullptr;
            }

            // A transfer that stopped before the final blank line (a timeout, a refused
            // connection, a failed perform or poll) gives nothing.
            if (cancelled || ! headers.complete)
                return {};

            long status = 0;
            curl_easy_getinfo (transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            return Answer { (int) status, headers.location };
        }

        void cancel() override
        {
            const std::lock_guard<std::mutex> guard (lock);
            cancelled = true;

            // The one multi call that is safe from another thread.
            if (waiting != nullptr)
                curl_multi_wakeup (waiting);
        }

    private:
        std::mutex lock;
        std::atomic<bool> cancelled { false };
        CURLM* waiting = nullptr;
    };
}

std::unique_ptr<HttpStatusClient> HttpStatusClient::createCurlClient()
{
    return std::make_unique<CurlStatusClient>();
}

#endif
