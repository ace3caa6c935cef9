// First process of every sandboxed run:
//     bren_sandbox_exec STATUS_FD COMMAND [ARG...]
// runs COMMAND, waits for it and writes "exit N" or "signal N" to STATUS_FD,
// so the harness can tell a program that died of a signal from one that
// exited with 128+N (bubblewrap folds both into one exit code).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: bren_sandbox_exec STATUS_FD COMMAND [ARG...]\n");
        return 125;
    }
    int statusFd = atoi(argv[1]);
    if (fcntl(statusFd, F_SETFD, FD_CLOEXEC) != 0) {
        fprintf(stderr, "bren_sandbox_exec: bad status descriptor %s\n", argv[1]);
        return 125;
    }
    pid_t child = fork();
    if (child < 0) {
        fprintf(stderr, "bren_sandbox_exec: fork: %s\n", strerror(errno));
        return 125;
    }
    if (child == 0) {
        if (strchr(argv[2], '/') != nullptr) execv(argv[2], argv + 2);
        else execvp(argv[2], argv + 2);
        fprintf(stderr, "bren_sandbox_exec: cannot run %s: %s\n", argv[2], strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            fprintf(stderr, "bren_sandbox_exec: waitpid: %s\n", strerror(errno));
            return 125;
        }
    }
    std::string line = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                           : "exit " + std::to_string(WEXITSTATUS(status));
    line += '\n';
    if (write(statusFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 125;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
