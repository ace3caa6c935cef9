#include "place/place_internal.h"

#include <sys/wait.h>

#include <cstdlib>

namespace updater::place {

int ShellStatus(const char *szCommand) {
    const int status = std::system(szCommand);
    if (status == -1 || !WIFEXITED(status)) return -1;
    // The shell answers 127 when it could not be executed at all.
    return WEXITSTATUS(status);
}

}  // namespace updater::place
