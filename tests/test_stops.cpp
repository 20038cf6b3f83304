// The system's stop requests reach the program on its event loop. These run
// real signals against the test process itself.

#include "platform/stops.h"
#include "support/fixture.h"

#ifdef Q_OS_UNIX

#include <csignal>
#include <cstdlib>

using namespace plvtest;

namespace {

struct Heard {
    int calls = 0;
    // Starts as a kind other than the expected Request, so the check on it passes only once the
    // listener has written it.
    plat::StopKind kind = plat::StopKind::EventLoopEnd;
    QString what;
};

class StopsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::installStopListener([this](plat::StopKind kind, const QString &what) {
            ++heard.calls;
            heard.kind = kind;
            heard.what = what;
        });
    }
    // The listener holds this fixture's pointer, so it has to go before the fixture is destroyed.
    void TearDown() override { plat::removeStopListener(); }
    Heard heard;
};

struct SignalCase {
    const char *name;
    int number;
};

class StopSignal : public StopsTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(StopSignal, reachesTheListenerFromTheEventLoopNotFromTheHandler)
{
    ASSERT_EQ(std::raise(GetParam().number), 0);
    // std::raise returns only after the handler has run, so a count of zero here shows that the
    // call was left to the event loop.
    EXPECT_EQ(heard.calls, 0) << "nothing runs inside the signal handler";
    ASSERT_TRUE(spinUntil([this] { return heard.calls > 0; }));
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.kind, plat::StopKind::Request);
    EXPECT_EQ(heard.what, QString::fromLatin1(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Stops, StopSignal,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase> &i) { return std::string(i.param.name); });

TEST_F(StopsTest, removedListenerGivesTheSignalsTheirEarlierHandling)
{
    // TearDown calls this again, so a second removal has to do no harm.
    plat::removeStopListener();
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now = {};
        // With a null new action, sigaction only reads the current one.
        ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
    }
}

TEST(StopsDeathTest, secondSignalOfTheSameKindEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No event loop runs between the two raises, so the second signal comes while the first is
    // still undelivered. std::exit is reached only if the process outlives both, and then
    // KilledBySignal fails.
    EXPECT_EXIT(
        {
            plat::installStopListener([](plat::StopKind, const QString &) {});
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace

#endif // Q_OS_UNIX
