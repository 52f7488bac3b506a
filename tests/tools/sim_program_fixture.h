// Runs the prismdash-sim program in a fresh working directory that has an
// empty "work" folder for its --dir, and reads back what it wrote.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell_fixture.h"
#include "lib/test_system.h"
#include "lib/text_files.h"

class SimProgramTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory("work"); }

    // Runs the player with the given arguments, its output in out.txt and err.txt; returns its exit code.
    int runSim(const std::string& arguments) {
        return testsystem::runCommand(testsystem::quoted(PRISMDASH_SIM_PATH) + " " + arguments + " >out.txt 2>err.txt");
    }

    static void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    TempWorkDir workDir_;
};
