// The start's read-ahead threads give way to the main thread, and only they do.
#include "platform/start_helpers.h"

#include <pthread.h>
#include <sched.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

int policyOf(pthread_t thread) {
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(thread, &policy, &param);
    return policy;
}

} // namespace

TEST(StartHelpers, AHelperRunsAsABatchThreadAndTheCallerAsBefore) {
    int helper = -1;
    std::thread([&helper] {
        platform::giveWayToTheMainThread();
        helper = policyOf(pthread_self());
    }).join();
    EXPECT_EQ(helper, SCHED_BATCH);
    EXPECT_EQ(policyOf(pthread_self()), SCHED_OTHER);
}
