// Shared steps of the virtual-machine cluster checks.
#pragma once

#include "core/log.h"

namespace bren::ccc {

// Where the common head of the soft check, the hard check and the
// preparation leads.
enum class Head {
    Already,       // the cluster is already under an incompatible upgrade
    Compatible,
    Incompatible,  // the record says so, or the force file is there
    Failure,       // the version or the record could not be read
};

// *pCompat gets CCCCheckCompatibleVersion's answer (untouched for Already).
Head CommonHead(int *pCompat);

// The package's tool is used only when it is a regular file.
bool ToolExists(const char *szPath);

// The exit status of the tool run with one argument (or none), -1 when it
// did not start.
int RunTool(const char *szPath, const char *szArg);

}  // namespace bren::ccc
