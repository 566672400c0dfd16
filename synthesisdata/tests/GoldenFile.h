#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Compares text with a file under tests/data byte for byte. With
// CANTELO_WRITE_GOLDEN set in the environment the file is written instead, to
// be read through before it is committed.
inline void ExpectMatchesGoldenFile(const std::string& text, const std::string& name) {
    const std::string path = std::string(CANTELO_TEST_DATA_DIR) + "/" + name;
    if (std::getenv("CANTELO_WRITE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "missing " << path;
    std::ostringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(text, expected.str()) << name;
}
