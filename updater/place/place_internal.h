// Shared internals of the placement steps.
#pragma once

namespace updater::place {

// Runs szCommand through /bin/sh: its exit status, or -1 when the shell did
// not start or the command ended by a signal.
int ShellStatus(const char *szCommand);

}  // namespace updater::place
