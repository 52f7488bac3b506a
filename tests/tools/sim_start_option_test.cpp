/*
 * Checks how --start and --dark select the scene, stage and variant of a run, one argument list
 * per case. Each list goes through parseSimOptions, and the result is compared with the case or,
 * when refused, the error has to name --start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scene.h"
#include "sim_options.h"

namespace {

// For a refused case only args and accepted matter; the test returns before it looks at the other
// fields.
struct StartCase {
    std::vector<const char*> args;
    bool accepted;
    Scene scene;
    int stage;
    bool dark;
};

class SimStartOption : public ::testing::TestWithParam<StartCase> {};

TEST_P(SimStartOption, ChoosesTheRunOrRefusesTheValue) {
    const StartCase& c = GetParam();
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "prismdash-sim");
    SimOptions options;
    std::string error;
    // An ASSERT, because the options mean nothing if the parser's answer differs from the expected
    // one.
    ASSERT_EQ(parseSimOptions(static_cast<int>(args.size()), args.data(), options, error), c.accepted) << error;
    if (!c.accepted) {
        EXPECT_NE(error.find("--start"), std::string::npos) << error;
        return;
    }
    EXPECT_EQ(options.start.scene, c.scene);
    EXPECT_EQ(options.start.stage, c.stage);
    EXPECT_EQ(options.dark, c.dark);
}

// Stages 1 to 3 exist, so 0 and 4 test both edges. The scene name is case sensitive, and
// timeattack needs a stage. --dark stands on its own: without --start the scene stays Title and
// only the variant changes.
INSTANTIATE_TEST_SUITE_P(Cases, SimStartOption,
                         ::testing::Values(StartCase{{}, true, Scene::Title, 0, false},
                                           StartCase{{"--start", "mugen"}, true, Scene::Mugen, 0, false},
                                           StartCase{
                                               {"--start=timeattack:3", "--dark"}, true, Scene::TimeAttack, 3, true},
                                           StartCase{{"--dark"}, true, Scene::Title, 0, true},
                                           StartCase{{"--start", "timeattack:0"}, false, Scene::Title, 0, false},
                                           StartCase{{"--start", "timeattack:4"}, false, Scene::Title, 0, false},
                                           StartCase{{"--start", "timeattack:"}, false, Scene::Title, 0, false},
                                           StartCase{{"--start", "timeattack"}, false, Scene::Title, 0, false},
                                           StartCase{{"--start", "MUGEN"}, false, Scene::Title, 0, false}));

}  // namespace
