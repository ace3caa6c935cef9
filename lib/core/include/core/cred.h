// Switching the calling process's user and group credentials to another
// user's: a password-database record, a user name, or the owner of an
// executable.  A temporary switch changes only the effective ids (root can be
// taken back); a permanent one changes real, effective and saved ids.  Every
// message goes to the authorization log (LOG_AUTH | LOG_ERR).
#pragma once

#include <pwd.h>

#include <string>

bool SetCredentials(bool temporary, const struct passwd *pw);
bool SetCredentialsByName(const char *szName, bool temporary);
bool SetCredentialsByName(const std::string &name, bool temporary);
// The switch is temporary when the file's group id is 1, permanent otherwise.
bool SetCredentialsByExecutable(const char *szPath, bool followLinks);
bool SetCredentialsByExecutable(const std::string &path, bool followLinks);

// The reset forms first take back root as effective user and group.
bool ResetCredentials(bool temporary, const struct passwd *pw);
bool ResetCredentialsByName(const char *szName, bool temporary);
bool ResetCredentialsByName(const std::string &name, bool temporary);
bool ResetCredentialsByExecutable(const char *szPath, bool followLinks);
bool ResetCredentialsByExecutable(const std::string &path, bool followLinks);
