/*
 * Serves HTTP on a background thread bound to a port the system picks on 127.0.0.1. The serve loop
 * polls the listener every 20 ms, accepts one connection at a time and reads up to the blank line
 * that ends the headers. It records the request line under a mutex and wakes any waiter, then
 * either answers according to the Script or, when silent, keeps the socket open. The destructor
 * raises the stopping flag, which both read loops check between polls, and joins the thread before
 * closing the listener. Tests use waitForRequests to block until enough request lines are
 * recorded, then read them with requestLines.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 for the update check's tests. Every chain
// of requests gets the same scripted answer: `redirects` redirects to
// /hop/1, /hop/2, ..., then `finalStatus`. A silent server accepts and reads
// requests but never answers. It records each request line.
class LoopbackHttpServer
{
public:
    struct Script
    {
        int finalStatus = 202;
        int redirects = 0;
        bool silent = false;
        juce::String firstLocation; // the first redirect's target when set; "{port}" becomes ours

        static Script answering (int status) { return { status, 0, false, {} }; }
        // For example, redirecting (2, 200) sends / to /hop/1 and /hop/1 to /hop/2, and /hop/2
        // answers 200.
        static Script redirecting (int count, int status, juce::String first = {}) { return { status, count, false, std::move (first) }; }
        static Script silence() { return { 0, 0, true, {} }; }
    };

    explicit LoopbackHttpServer (Script scriptToUse)
        : script (std::move (scriptToUse))
    {
        // Port 0 lets the system choose. If binding fails, no thread starts and port() stays -1.
        if (! listener.createListener (0, "127.0.0.1"))
            return;

        boundPort = listener.getBoundPort();
        thread = std::thread ([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        stopping = true;

        if (thread.joinable())
            thread.join();

        // Closed only after the join, so the serve thread is no longer using the listener.
        listener.close();
    }

    int port() const { return boundPort; }

    std::vector<juce::String> requestLines() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return lines;
    }

    bool waitForRequests (size_t count, std::chrono::milliseconds timeout) const
    {
        std::unique_lock<std::mutex> guard (lock);
        // The predicate guards against spurious wakeups. The call returns false if fewer than
        // count lines have arrived when the timeout ends.
        return arrived.wait_for (guard, timeout, [&] { return lines.size() >= count; });
    }

    // A loopback port nobody listens on: connecting is refused.
    static int closedPort()
    {
        // Binds a free port, reads its number and releases it, so nothing listens there
        // afterwards.
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        const auto port = probe.getBoundPort();
        probe.close();
        return port;
    }

private:
    void serve()
    {
        // Silent connections live here until serve returns, so the client gets neither an answer
        // nor a close.
        std::vector<std::unique_ptr<juce::StreamingSocket>> heldOpen;

        while (! stopping)
        {
            if (listener.waitUntilReady (true, 20) != 1)
                continue;

            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            if (client == nullptr)
                continue;

            // Read even for a silent script, so its request line is still recorded.
            const auto target = readRequestTarget (*client);

            if (script.silent)
            {
                heldOpen.push_back (std::move (client));
                continue;
            }

            const auto response = responseFor (target);
            // The client is destroyed at the end of the iteration, which closes the connection, as
            // the Connection: close header announces.
            client->write (response.toRawUTF8(), (int) response.getNumBytesAsUTF8());
        }
    }

    juce::String readRequestTarget (juce::StreamingSocket& client)
    {
        juce::String request;
        char buffer[1024];

        // Stops at the end of the headers (any body is ignored), when the peer closes, or once the
        // server is stopping.
        while (! request.contains ("\r\n\r\n") && ! stopping)
        {
            if (client.waitUntilReady (true, 50) != 1)
                continue;

            const auto n = client.read (buffer, (int) sizeof (buffer), false);

            if (n <= 0)
                break;

            request += juce::String::fromUTF8 (buffer, n);
        }

        // For example, "GET /hop/1 HTTP/1.1" yields the target "/hop/1".
        const auto line = request.upToFirstOccurrenceOf ("\r\n", false, false);

        {
            const std::lock_guard<std::mutex> guard (lock);
            // Recorded even when empty, for instance if the peer closed before sending a line.
            lines.push_back (line);
        }

        arrived.notify_all();
        return line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    }

    juce::String responseFor (const juce::String& target) const
    {
        // "/hop/2" gives 2; any other target counts as hop 0.
        const auto hop = target.startsWith ("/hop/") ? target.fromLastOccurrenceOf ("/", false, false).getIntValue() : 0;

        if (hop < script.redirects)
        {
            // The custom location applies only to the first hop; later hops follow /hop/n.
            const auto location = (hop == 0 && script.firstLocation.isNotEmpty())
                                      ? script.firstLocation.replace ("{port}", juce::String (boundPort))
                                      : "/hop/" + juce::String (hop + 1);
            return "HTTP/1.1 302 Found\r\nServer: loopback\r\nLocation: " + location
                 + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }

        return "HTTP/1.1 " + juce::String (script.finalStatus)
             + " Answer\r\nServer: loopback\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    }

    const Script script;
    juce::StreamingSocket listener;
    int boundPort = -1;
    std::atomic<bool> stopping { false };
    std::thread thread;

    // Guards lines. Arrived is signalled after each line is added.
    mutable std::mutex lock;
    mutable std::condition_variable arrived;
    std::vector<juce::String> lines;
};
