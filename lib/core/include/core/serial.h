// Serial numbers of the machine, and its role in a GlusterFS storage
// cluster.  Serial numbers are never logged.
#pragma once

// BRENSerialNumberRead: which number.
enum {
    BREN_SERIAL_MAIN = 0,
    BREN_SERIAL_CUSTOM = 1,
};

// GlusterFS role bits (1 to 15).
enum { BREN_GLUSTER_ROLE_STORAGE = 0x1 };

// The kernel's serial (which 0) or custom serial (which 1).  0 with the
// serial; a serial that does not fit leaves an empty string, 0 and last
// error 0x0D00.  -1 on failure.
int BRENSerialNumberRead(char *szBuf, int cbBuf, int which);
int BRENGetLocalSerialNumber(char *szBuf, int cbBuf);
int BRENGetLocalCustomSerialNumber(char *szBuf, int cbBuf);
// 0 and the chassis serial (cut to the buffer); -1 on failure.
int BRENChassisSerialNumberGet(char *szBuf, int cbBuf);

// szKey of the GlusterFS management package's file, as BLIBCFileGetKeyValue
// gives it; 0 when the file does not exist.
int BRENGlusterConfGet(const char *szKey, char *szBuf, int cbBuf);
// The role 1 to 15; 0 when absent or out of range; -1 on error.
int BRENGlusterRoleGet();
// The role once this machine has joined the central management with a
// GlusterFS id; else 0 (or -1 on error).
int BRENGlusterJoinedRoleGet();
// 1 when the joined role has a bit of roleMask, 0 when not, -1 on error.
int BRENGlusterHasRole(int roleMask);
int BRENGlusterIsStorageNode();
// The gluster_id when joined with a role (cbBuf at least 64).
int BRENGlusterIdGet(char *szBuf, int cbBuf);
