/*
 * Tests the update check against a local scripted HTTP server. It covers UpdateRequest's outcome
 * for status codes, redirects, refused connections, silence and cancellation, with each HTTP
 * client built in. It also covers UpdateServer's address rules and the processor's own check,
 * which its constructor starts in the background and which sets updateAvailable.
 * ScopedLoopbackServer points the processor's check at the test server, and
 * ScopedThreadStartFailure keeps the check thread from starting, each for its scope. The last
 * tests time how much a pending request adds to destroying a processor and how quickly cancel ends
 * a request in flight.
 */
#include "LoopbackHttpServer.h"
#include "ProcessorFixture.h"

#include "update/UpdateCheck.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

using namespace std::chrono_literals;

namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        // Elapsed steady-clock time as fractional milliseconds, so destroys shorter than a
        // millisecond still register.
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    // Polls every 5 ms until the flag is set or the timeout passes, then returns the flag's last
    // value, so a flag set right at the deadline still counts.
    bool waitFor (const std::atomic<bool>& flag, std::chrono::milliseconds timeout)
    {
        const auto end = Clock::now() + timeout;

        while (! flag.load() && Clock::now() < end)
            std::this_thread::sleep_for (5ms);

        return flag.load();
    }

    using Script = LoopbackHttpServer::Script;

    // Every request must open with this line: a GET of the update page with the version as its
    // query.
    const juce::String expectedRequestLine = "GET /Korvane_update.php?v=2.0.0 HTTP/1.1";

    // Every HTTP client this build has: the framework's (what Windows ships
    // with) and, where the framework's is curl, our own curl client.
    struct ClientKind
    {
        const char* name;
        // A factory, so each request is given a fresh client of this kind.
        std::unique_ptr<HttpStatusClient> (*create)();
    };

    // The curl client is listed only when KORVANE_CURL_STATUS_CLIENT is set, so the loops below
    // run over one or two kinds.
    std::vector<ClientKind> clientKinds()
    {
        return {
            { "framework client", &HttpStatusClient::createFrameworkClient },
           #if KORVANE_CURL_STATUS_CLIENT
            { "curl client", &HttpStatusClient::createCurlClient },
           #endif
        };
    }
}

//==============================================================================
TEST (UpdateRequest, OutcomeFollowsTheServersAnswer)
{
    struct Case
    {
        const char* what;
        LoopbackHttpServer::Script script;
        bool updateAvailable;
        // How many request lines the server should record: the first request plus each redirect
        // followed.
        size_t requests;
    };

    // redirecting(2, 202) gives two hops and then 202, so three requests. Five hops are still
    // followed (six requests), but a sixth redirect is not, leaving six requests and no update.
    // Redirects to another host or to a file URL are refused before any second request, leaving
    // one.
    const Case cases[] {
        { "202 means a newer version",            Script::answering (202), true, 1 },
        { "200 means none",                       Script::answering (200), false, 1 },
        { "404 means none",                       Script::answering (404), false, 1 },
        { "two redirects, then 202",              Script::redirecting (2, 202), true, 3 },
        { "five redirects is the most followed",  Script::redirecting (5, 202), true, 6 },
        { "six redirects give up",                Script::redirecting (6, 202), false, 6 },
        { "absolute redirect to the same server", Script::redirecting (2, 202, "http://127.0.0.1:{port}/hop/1"), true, 3 },
        { "relative redirect",                    Script::redirecting (2, 202, "hop/1"), true, 3 },
        { "redirect to another host",             Script::redirecting (1, 202, "http://localhost:{port}/hop/1"), false, 1 },
        { "redirect to a local file",             Script::redirecting (1, 202, "file:///etc/hostname"), false, 1 },
    };

    for (const auto& kind : clientKinds())
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (kind.name) + ": " + c.what);
            LoopbackHttpServer server (c.script);
            ASSERT_GT (server.port(), 0);

            UpdateRequest request (UpdateServer::loopback (server.port()), kind.create());
            EXPECT_EQ (request.run(), c.updateAvailable);

            const auto lines = server.requestLines();
            EXPECT_EQ (lines.size(), c.requests);

            // Only the first line is compared, since later requests go to the redirect targets.
            if (! lines.empty())
            {
                EXPECT_EQ (lines.front(), expectedRequestLine);
            }
        }

        // A port with nothing listening must make run return false rather than throw or hang.
        SCOPED_TRACE (juce::String (kind.name) + ": refused connection");
        UpdateRequest refused (UpdateServer::loopback (LoopbackHttpServer::closedPort()), kind.create());
        EXPECT_FALSE (refused.run());
    }
}

TEST (UpdateRequest, SilentServerGivesUpAfterTheTimeOut)
{
    LoopbackHttpServer server (Script::silence());
    UpdateRequest request (UpdateServer::loopback (server.port()));

    const auto start = Clock::now();
    EXPECT_FALSE (request.run());
    // The bound only shows that the request gives up; it does not pin a particular time-out.
    EXPECT_LT (millisecondsSince (start), 60000.0);   // gave up rather than hung
    // Exactly one request arrives, so a silent server is not retried.
    EXPECT_EQ (server.requestLines().size(), 1u);
}

TEST (UpdateRequest, CancelBeforeRunSendsNothing)
{
    for (const auto& kind : clientKinds())
    {
        SCOPED_TRACE (kind.name);
        LoopbackHttpServer server (Script::answering (202));
        UpdateRequest request (UpdateServer::loopback (server.port()), kind.create());
        // Cancelling before run makes run return false without connecting; the 100 ms wait
        // confirms no request reached the server.
        request.cancel();

        EXPECT_FALSE (request.run());
        EXPECT_FALSE (server.waitForRequests (1, 100ms));
    }
}

TEST (UpdateServer, OnlyPermittedAddressesAreAsked)
{
    const auto shipped = UpdateServer::shipped();
    const auto local = UpdateServer::loopback (8080);

    EXPECT_EQ (shipped.pageAddress().toString (true),
               juce::String (KORVANE_UPDATE_BASE_URL) + "Korvane_update.php?v=2.0.0");
    EXPECT_TRUE (shipped.permits (shipped.pageAddress()));
    EXPECT_EQ (local.pageAddress().toString (true), "http://127.0.0.1:8080/Korvane_update.php?v=2.0.0");

    struct Case { const char* address; bool shippedPermits; bool localPermits; };
    const Case cases[] {
        { "https://cdn.example.com/Korvane_update.php", true,  false },
        { "HTTPS://www.example.com/",                   true,  false },
        { "http://www.example.com/Korvane_update.php",  false, false },
        { "ftp://www.example.com/",                     false, false },
        { "file:///etc/hostname",                       false, false },
        { "https://",                                   false, false },
        { "http://127.0.0.1:9/hop/1",                   false, true  },
        { "http://localhost:9/hop/1",                   false, false },
        { "http://127.0.0.1.example.com/",              false, false },
        { "http://127.0.0.1@example.com/",              false, false },
        { "http://10.0.0.1/",                           false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (shipped.permits (juce::URL (c.address)), c.shippedPermits);
        EXPECT_EQ (local.permits (juce::URL (c.address)), c.localPermits);
    }
}

//==============================================================================
TEST (UpdateCheck, ServerAnswering202SetsTheFlag)
{
    LoopbackHttpServer server (Script::answering (202));
    // Points the processor's built-in check at the test server for this scope; constructing the
    // processor is enough to start the check.
    UpdateCheckTesting::ScopedLoopbackServer redirect (server.port());

    KorvaneAudioProcessor processor;
    EXPECT_TRUE (waitFor (processor.updateAvailable, 60s));

    const auto lines = server.requestLines();
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines.front(), expectedRequestLine);
}

TEST (UpdateCheck, EachProcessorAsksOnce)
{
    LoopbackHttpServer server (Script::answering (202));
    UpdateCheckTesting::ScopedLoopbackServer redirect (server.port());

    {
        // Two instances make two requests, and the extra startUpdateCheck adds none. This is
        // checked after both are destroyed at the closing brace.
        KorvaneAudioProcessor first, second;
        EXPECT_TRUE (waitFor (first.updateAvailable, 60s));
        EXPECT_TRUE (waitFor (second.updateAvailable, 60s));

        // Started by the constructor already: a second start does nothing.
        first.startUpdateCheck();
    }

    EXPECT_EQ (server.requestLines(), (std::vector<juce::String> { expectedRequestLine, expectedRequestLine }));
}

TEST (UpdateCheck, ThreadThatCannotStartLeavesAWorkingInstance)
{
    LoopbackHttpServer server (Script::answering (202));
    UpdateCheckTesting::ScopedLoopbackServer redirect (server.port());
    // No check thread can start, yet construction must succeed and audio must still render.
    UpdateCheckTesting::ScopedThreadStartFailure noThreads;

    std::unique_ptr<KorvaneAudioProcessor> processor;
    ASSERT_NO_THROW (processor = std::make_unique<KorvaneAudioProcessor>());

    // A note-on in one 64-sample stereo block must give non-zero output, so the instance works
    // without its check.
    processor->setPlayConfigDetails (0, 2, 48000.0, 64);
    processor->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<double> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    processor->processBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (0, 64), 0.0);

    // Within 200 ms no request arrives and the flag stays clear, since the check never ran.
    EXPECT_FALSE (server.waitForRequests (1, 200ms));
    EXPECT_FALSE (processor->updateAvailable.load());
    processor.reset();
}

//==============================================================================
// Hosts create and destroy instances while scanning; a server that never
// answers must not hold them up. A loaded machine can make any destroy slow,
// so no single time is judged: what a pending request adds to destroying an
// instance is compared with destroying one without a check, by the medians.
// A client that waited its request out would add the 3 s connection
// time-out; the bound is half of that. The measured times are printed.
namespace
{
    constexpr double promptMs = 1500.0;
}

TEST (UpdateCheckConcurrent, DestroyingWhileTheServerIsSilentReturnsPromptly)
{
    LoopbackHttpServer server (Script::silence());
    UpdateCheckTesting::ScopedLoopbackServer redirect (server.port());

    // Builds and destroys three instances, timing only the destroy, and returns the middle of the
    // sorted times.
    const auto medianDestroyMs = [] (const char* what, const auto& makeInstance)
    {
        std::vector<double> times;

        for (int round = 0; round < 3; ++round)
        {
            auto processor = makeInstance();
            const auto start = Clock::now();
            processor.reset();
            times.push_back (millisecondsSince (start));
            std::cout << "[ measured ] " << what << ": destroy " << times.back() << " ms\n";
        }

        std::sort (times.begin(), times.end());
        return times[times.size() / 2];
    };

    // Baseline instances whose check thread cannot start, so destroying them has no request to
    // end.
    const auto withoutCheck = medianDestroyMs ("no check", []
    {
        UpdateCheckTesting::ScopedThreadStartFailure noCheck;
        return std::make_unique<KorvaneAudioProcessor>();
    });

    // How long an instance lives before it is destroyed: at the fixed ages
    // its request may be starting, connecting or waiting for the answer; the
    // last waits until the server holds the request.
    struct Age
    {
        const char* what;
        std::chrono::milliseconds lifetime;
        bool untilTheServerHoldsTheRequest;
    };

    const Age ages[] {
        { "silent server, destroyed at once", 0ms,   false },
        { "silent server, alive 5 ms",        5ms,   false },
        { "silent server, alive 30 ms",       30ms,  false },
        { "silent server, alive 150 ms",      150ms, false },
        { "silent server holding the request", 0ms,  true  },
    };

    for (const auto& age : ages)
    {
        SCOPED_TRACE (age.what);
        const auto withCheck = medianDestroyMs (age.what, [&]
        {
            // The server keeps lines from earlier rounds, so the wait counts from here to find
            // this instance's own request.
            const auto earlier = server.requestLines().size();
            auto processor = std::make_unique<KorvaneAudioProcessor>();

            if (age.untilTheServerHoldsTheRequest)
                EXPECT_TRUE (server.waitForRequests (earlier + 1, 60s));
            else
                std::this_thread::sleep_for (age.lifetime);

            return processor;
        });

        // Only the extra time over the baseline is judged. A 1600 ms median against a 40 ms
        // baseline exceeds the 1500 ms bound; 900 ms against 40 ms passes.
        EXPECT_LT (withCheck - withoutCheck, promptMs);
    }
}

TEST (UpdateCheckConcurrent, CancelEndsARequestInFlight)
{
    LoopbackHttpServer server (Script::silence());
    UpdateRequest request (UpdateServer::loopback (server.port()));

    // Starts true, so a run that never stored a result fails the final check.
    std::atomic<bool> result { true };
    std::thread asker ([&] { result = request.run(); });
    // Waits until the server holds the request, so cancel meets a request in flight rather than
    // one not yet sent.
    ASSERT_TRUE (server.waitForRequests (1, 60s));

    const auto start = Clock::now();
    request.cancel();
    // The timing includes the join, so it measures how soon run actually returns after cancel.
    asker.join();
    const auto ms = millisecondsSince (start);
    std::cout << "[ measured ] cancel of a waiting request: " << ms << " ms\n";
    EXPECT_LT (ms, promptMs);
    EXPECT_FALSE (result.load());
}
