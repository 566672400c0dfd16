#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

#include "platform/ModuleFolder.h"

TEST(ModuleFolder, IsTheFolderOfTheRunningProgram) {
    // The test links the platform library statically, so its code lives in this executable.
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    ASSERT_GT(length, 0);
    const std::string program(buffer, static_cast<size_t>(length));
    EXPECT_EQ(cantelo::platform::GetModuleFolder(), program.substr(0, program.rfind('/')));
}
