// A shuffled run names its seed before its first test, in brief output too: a
// failure that depends on the order comes back with --gtest_random_seed=N.
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class SeedNote : public testing::Environment {
public:
    void SetUp() override {
        if (!testing::GTEST_FLAG(shuffle)) return;
        std::printf("tests shuffled: --gtest_shuffle --gtest_random_seed=%d\n",
                    testing::UnitTest::GetInstance()->random_seed());
        std::fflush(stdout);
    }
};

[[maybe_unused]] testing::Environment* const seedNote = testing::AddGlobalTestEnvironment(new SeedNote);

}  // namespace
