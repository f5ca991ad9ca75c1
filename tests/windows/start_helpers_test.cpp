// The start's read-ahead threads give way to the main thread only where a processor is to spare.
#include "platform/start_helpers.h"

#include <pthread.h>
#include <sched.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

TEST(StartHelpers, GiveWayOnlyWithAProcessorToSpare) {
    struct Case {
        int runnable, processors;
        bool spare;
    };
    for (const Case c : {Case{1, 2, true}, Case{2, 2, false}, Case{3, 4, true}, Case{4, 4, false},
                         Case{9, 4, false}, Case{1, 1, false}, Case{0, 8, false}, Case{-1, 8, false}})
        EXPECT_EQ(platform::processorToSpare(c.runnable, c.processors), c.spare)
            << c.runnable << " runnable on " << c.processors;
}

TEST(StartHelpers, OnOneProcessorAHelperKeepsItsPriority) {
    int policy = -1;
    std::thread([&policy] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        platform::giveWayToTheMainThread();
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
    }).join();
    EXPECT_EQ(policy, SCHED_OTHER);
}

TEST(StartHelpers, ReadTheRunnableThreadsOfTheMachine) {
    EXPECT_EQ(platform::runnableThreadsIn("0.52 0.58 0.59 3/912 4711\n"), 3);
    EXPECT_EQ(platform::runnableThreadsIn("12.00 9.50 7.25 17/2048 99"), 17);
    for (const char* unreadable : {"", "0.52 0.58 0.59", "0.52 0.58 0.59 x/912", "0.52 0.58 0.59 3 912"})
        EXPECT_EQ(platform::runnableThreadsIn(unreadable), -1) << unreadable;
}

namespace {

int runnableNow() {
    std::ifstream file("/proc/loadavg");
    std::string text;
    std::getline(file, text);
    return platform::runnableThreadsIn(text.c_str());
}

int policyOfAHelper() {
    int policy = -1;
    std::thread([&policy] {
        platform::giveWayToTheMainThread();
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
    }).join();
    return policy;
}

} // namespace

TEST(StartHelpers, WithProcessorsToSpareAHelperRunsAtIdlePriority) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // The suite runs alongside: a try counts only where the machine is far from busy before and
    // after it.
    int tries = 0;
    const auto farFromBusy = [&allowed] {
        const int runnable = runnableNow();
        return runnable > 0 && runnable + 4 < CPU_COUNT(&allowed);
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!farFromBusy())
            continue;
        const int policy = policyOfAHelper();
        if (!farFromBusy())
            continue;
        ++tries;
        if (policy == SCHED_IDLE) {
            int mine = -1;
            sched_param param{};
            pthread_getschedparam(pthread_self(), &mine, &param);
            EXPECT_EQ(mine, SCHED_OTHER) << "only the helper gives way";
            return;
        }
    }
    if (tries == 0)
        GTEST_SKIP() << "no processor to spare here";
    FAIL() << "a helper kept its priority with processors to spare, " << tries << " tries";
}
