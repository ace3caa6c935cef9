// Shared steps of the credential switches.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace bren::cred {

// Changes the effective group, then the effective user, each only when it
// differs; the real and saved ids stay, so root can be taken back.
bool SetEffectiveCredentials(uid_t uid, gid_t gid);

// Executables of group 1 run as their owner only effectively.
bool IsEffectiveOnlySwitch(const struct stat &st);

// The password-database lookup buffer: _SC_GETPW_R_SIZE_MAX bytes, or 16384
// when no limit is reported.  Empty (and logged) when it cannot be had.
std::vector<char> LookupBuffer();

// strerror_r text of an error number.
std::string ErrorText(int err);

}  // namespace bren::cred

// All credential messages go to the authorization log without a file prefix.
#define BCRED_LOG(fmt, ...) syslog(LOG_AUTH | LOG_ERR, fmt __VA_OPT__(, ) __VA_ARGS__)
