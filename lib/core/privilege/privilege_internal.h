// Shared step of entering and leaving the privileged section.
#pragma once

#include <sys/types.h>

namespace bren::privilege {

enum class Id { Group, User };

// Sets the effective group or user id (real and saved ids stay) and logs the
// change, or logs the failure followed by "ERROR: <szSection>" and sets
// errno to EPERM.  true when the id was set.
bool SetEffective(Id which, unsigned id, const char *szFile, int line, const char *szSection);

}  // namespace bren::privilege
