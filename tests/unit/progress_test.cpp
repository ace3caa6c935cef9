#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/test_util.h"
#include "progress/progress.h"

namespace fs = std::filesystem;

using bren::test::ReadAll;

namespace {

class FileWriteLockedTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(BREN_TEST_BINARY_DIR) / "scratch" / "progress" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "update.progress";
    }
    fs::path dir_;
    fs::path file_;
};

}  // namespace

TEST_F(FileWriteLockedTest, CreatesThenOverwritesInPlace) {
    ASSERT_EQ(FileWriteLocked(file_.c_str(), "P:100:      ", 1), 0);
    EXPECT_EQ(ReadAll(file_), "P:100:      ");
    // A shorter record leaves no trace of the longer value: the blanks cover it.
    ASSERT_EQ(FileWriteLocked(file_.c_str(), "P:60:      ", 1), 0);
    EXPECT_EQ(ReadAll(file_), "P:60:       ");
}

TEST_F(FileWriteLockedTest, DropsTheWriteWhileAnotherProcessHoldsTheLock) {
    ASSERT_EQ(FileWriteLocked(file_.c_str(), "A:0:      ", 1), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = open(file_.c_str(), O_RDONLY);
        flock(fd, LOCK_EX);
        char c = 'x';
        (void)!write(ready[1], &c, 1);
        pause();
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(FileWriteLocked(file_.c_str(), "P:10:      ", 1), -2);
    EXPECT_EQ(FileWriteLocked(file_.c_str(), "P:10:      ", 0), -2);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(ReadAll(file_), "A:0:      ");
}

TEST_F(FileWriteLockedTest, RefusesPlantedLinksFifosAndDirectories) {
    const fs::path victim = dir_ / "victim";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, file_);
    EXPECT_EQ(FileWriteLocked(file_.c_str(), "A:0:      ", 1), -1);
    EXPECT_EQ(ReadAll(victim), "precious");

    // A dangling link must not create its target either.
    const fs::path dangling = dir_ / "dangling";
    fs::create_symlink(dir_ / "created-through-link", dangling);
    EXPECT_EQ(FileWriteLocked(dangling.c_str(), "A:0:      ", 1), -1);
    EXPECT_FALSE(fs::exists(dir_ / "created-through-link"));

    // A FIFO with no reader would block an ordinary open for ever.
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FileWriteLocked(fifo.c_str(), "A:0:      ", 1), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    EXPECT_EQ(FileWriteLocked(dir_.c_str(), "A:0:      ", 1), -1);
    EXPECT_EQ(FileWriteLocked((dir_ / "no" / "such").c_str(), "A:0:      ", 1), -1);
}
