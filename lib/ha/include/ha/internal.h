// Helpers of the HA library that the upgrade driver and the fuzzers share
// with it.  Not part of the C-style interface.
#pragma once

#include <cstddef>
#include <cstdio>

namespace bren::ha {

// The HA state folder "/tmp/ha" as root may create or read files in it: a
// real directory owned by root that neither group nor others can write.
// A missing folder is made, mode 0755 whatever the umask.  The folder's
// descriptor (opened without following a link), or -1 with errno (EPERM
// for a folder that is not root's own).  A failed creation also leaves its
// errno in *pMkdirErrno when given (0 otherwise).
int StateDirOpen(int *pMkdirErrno = nullptr);

// A state file in a folder that others may write (such as /tmp), opened
// for reading only when it is root's own regular file with one link that
// neither group nor others can write.  The name's link is not followed and
// a FIFO does not stall the open.  nullptr with errno for anything else
// (EPERM for a file that fails the rule).
FILE *TrustedStateOpen(const char *szPath);

// A host name that may go into XPath queries, XML, argument vectors and
// paths: 1 to 63 ASCII letters, digits, ".", "_" and "-", the first a
// letter or digit.
bool HostNameValid(const char *szName);

namespace conf {

// HAConfReadKey on an open stream of ha.conf text (the master or the
// cache): true and the value in the 1024-byte szValue when the key is
// there.
bool ReadKeyFrom(FILE *fp, const char *szKey, char *szValue);

// A host name of ha.conf (a conf type such as host1 or the remote host)
// into szOut (cut to cbOut): 0 read, with an empty name for a missing or
// unusable one (see HostNameValid); -1 when the value could not be read.
int ReadHostName(int type, char *szOut, size_t cbOut);

}  // namespace conf

}  // namespace bren::ha
