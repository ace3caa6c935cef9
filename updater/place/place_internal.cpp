/*
 * Runs shell commands and picks the last line out of a tool's output for the placement steps.
 */
#include "place/place_internal.h"

#include <sys/wait.h>

#include <cstdlib>

namespace updater::place {

int ShellStatus(const char *szCommand) {
    const int status = std::system(szCommand);
    // std::system gives a wait status, so "exit 2" arrives as 512 and WEXITSTATUS makes it 2.
    if (status == -1 || !WIFEXITED(status)) return -1;
    // The shell answers 127 when it could not be executed at all.
    return WEXITSTATUS(status);
}

bool CksumLastLineRead(FILE *fp, std::string *pLine) {
    char *line = nullptr;
    size_t cap = 0;
    ssize_t len;
    pLine->clear();
    while ((len = ::getline(&line, &cap, fp)) >= 0) {
        if (len > 0 && line[len - 1] == '\n') line[--len] = '\0';
        pLine->assign(line, static_cast<size_t>(len));
    }
    // getline reuses one buffer for all lines, so a single free after the loop is enough.
    std::free(line);
    if (pLine->find('\0') == std::string::npos) return true;
    pLine->clear();
    return false;
}

}  // namespace updater::place
