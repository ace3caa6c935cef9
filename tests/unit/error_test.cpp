#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../support/test_util.h"
#include "core/error.h"

using bren::test::ReadAll;

namespace {

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(BREN_TEST_BINARY_DIR) / "scratch" / "error_log" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST(LastError, ThreadStartsAtZeroAndKeepsFailures) {
    std::thread([] {
        EXPECT_EQ(BLIBCErrGet(), 0);
        EXPECT_EQ(BLIBCErrGetFile(), nullptr);
        EXPECT_EQ(BLIBCErrGetLine(), 0);
    }).join();

    BLIBC_SET_ERR(0x0D00);
    const int line = __LINE__ - 1;
    // A call that succeeds leaves the earlier failure in place.
    EXPECT_EQ(BLIBCErrorLogSet("/dev/null", "ok"), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_STREQ(BLIBCErrGetFile(), "error_test.cpp");
    EXPECT_EQ(BLIBCErrGetLine(), line);

    // Another thread never sees this thread's record.
    std::thread([] { EXPECT_EQ(BLIBCErrGet(), 0); }).join();

    char buf[64];
    std::snprintf(buf, sizeof buf, "[0x%04X]", BLIBCErrGet());
    EXPECT_STREQ(buf, "[0x0D00]");
}

TEST_F(ErrorLogTest, CreatesAndAppendsAfterTheLastByte) {
    const std::string path = dir_ / "log";
    ASSERT_EQ(BLIBCErrorLogSet(path.c_str(), "first"), 0);
    EXPECT_EQ(ReadAll(path), "first\n");

    // A file without a trailing newline gets the text right after its last
    // byte: no line feed is inserted.
    std::ofstream(path, std::ios::app) << "partial";
    ASSERT_EQ(BLIBCErrorLogSet(path.c_str(), "second"), 0);
    EXPECT_EQ(ReadAll(path), "first\npartialsecond\n");
}

TEST_F(ErrorLogTest, BadArgumentsAndFailures) {
    const std::string path = dir_ / "log";
    std::ofstream(path) << "keep\n";

    EXPECT_EQ(BLIBCErrorLogSet(path.c_str(), nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCErrorLogSet(nullptr, "x"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(ReadAll(path), "keep\n");

    EXPECT_EQ(BLIBCErrorLogSet((dir_ / "missing" / "log").c_str(), "x"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);

    // A full disk shows at the flush: the line is lost and that is a failure.
    EXPECT_EQ(BLIBCErrorLogSet("/dev/full", "lost"), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0B00);
}
