// The library's advisory lock files under "/run/brensdk/lock/", shared with
// the other programs of the system that change shared system files, and
// lock-with-timeout on any file.
#pragma once

#include <cstdio>

// A lock word is the or of row bits and the flock operation in its low four
// bits: 5 (LOCK_SH | LOCK_NB) or 6 (LOCK_EX | LOCK_NB).
enum : unsigned int {
    BLIBC_LOCK_PW = 0x10,
    BLIBC_LOCK_GR = 0x20,
    BLIBC_LOCK_SMB = 0x40,
    BLIBC_LOCK_RC = 0x80,
    BLIBC_LOCK_HOST = 0x100,
    BLIBC_LOCK_EXPORTS = 0x200,
    BLIBC_LOCK_NW = 0x400,
    BLIBC_LOCK_BRENINFO = 0x800,
    BLIBC_LOCK_APPLE = 0x1000,
    BLIBC_LOCK_SNMP = 0x2000,
    BLIBC_LOCK_WIN = 0x4000,
    BLIBC_LOCK_TAPEBKP = 0x8000,
    BLIBC_LOCK_CONNECT = 0x10000,
    BLIBC_LOCK_USBIDMAP = 0x20000,
    BLIBC_LOCK_DUSERUID = 0x40000,
    BLIBC_LOCK_DUSERGID = 0x80000,
    BLIBC_LOCK_FSTAB = 0x100000,
    BLIBC_LOCK_HOTSWAP = 0x200000,
    BLIBC_LOCK_SPACE = 0x400000,
    BLIBC_LOCK_TTYS1 = 0x800000,
    BLIBC_LOCK_SRVMGR = 0x1000000,
    BLIBC_LOCK_BRENMOUNT = 0x2000000,
    BLIBC_LOCK_LUNBKPTASK = 0x4000000,
    BLIBC_LOCK_LUNBKP_ENV = 0x8000000,
    BLIBC_LOCK_PKG = 0x10000000,
    BLIBC_LOCK_FTP_CURRLOG = 0x20000000,
    BLIBC_LOCK_SSHD_REFERNCE = 0x40000000,
    BLIBC_LOCK_SFTP_CURRLOG = 0x80000000,
    BLIBC_LOCK_SH = 5,
    BLIBC_LOCK_EX = 6,
};

// One row of the calling thread's lock table.  The table ends with a row
// whose bit is 0 and whose path is "".
struct BLIBCFileLockEntry {
    FILE *stream;        // the open lock file while this thread holds it
    const char *path;
    unsigned int bit;
    int count;           // outstanding takes of this thread
    int operation;       // the flock operation it is held with
};

BLIBCFileLockEntry *BLIBCFileLockTableGet(void);
// 0 when every lock file exists as a regular file (missing ones are created
// read-only); -1 on failure.
int BLIBCFileLockCheckDir(void);
// Timeout in seconds: 0 one attempt, -1 no limit; attempts are 50 ms apart.
// 0 when every selected row is held, -1 with last error 0x0400 otherwise.
int BLIBCFileLock(unsigned int lockWord, int timeout);
int BLIBCFileUnlock(unsigned int mask);
// Closes every lock stream of the thread's table without unlocking: a lock
// shared with a parent through an inherited descriptor stays the parent's.
int BLIBCFileLockTableClose(void);

// 1 when locked (the descriptor is stored even on failure, for the caller
// to close); 0 on failure.
int BLIBCFileLockTimeByFile(const char *szPath, int exclusive, int timeout, int *pFd);
int BLIBCFileUnlockByFile(int fd);
