// Last-error record: one per thread, set by every failing library call and
// read back by callers for the "[0x%04X %s:%d]" suffix of their log lines.
#pragma once

#include <cstdint>

enum : int {
    BLIBC_ERR_NONE = 0x0000,
    BLIBC_ERR_BUFFER_SMALL = 0x0100,
    BLIBC_ERR_NO_MEMORY = 0x0200,
    BLIBC_ERR_LOCK = 0x0400,
    BLIBC_ERR_UNLOCK = 0x0500,
    BLIBC_ERR_NOT_EXIST = 0x0700,
    BLIBC_ERR_NOT_DIR = 0x0800,
    BLIBC_ERR_OPEN = 0x0900,
    BLIBC_ERR_READ = 0x0A00,
    BLIBC_ERR_WRITE = 0x0B00,
    BLIBC_ERR_BAD_PARAM = 0x0D00,
    BLIBC_ERR_KEY_NOT_FOUND = 0x2000,
    BLIBC_ERR_SECTION_NOT_FOUND = 0x2200,
    BLIBC_ERR_SEEK = 0x2600,
    BLIBC_ERR_STAT = 0x2700,
    BLIBC_ERR_RENAME = 0x2800,
    BLIBC_ERR_CHILD = 0x2A00,
    BLIBC_ERR_RULE_PARSE = 0x2B00,
    BLIBC_ERR_NOT_PROVIDED = 0x2D00,
    BLIBC_ERR_EMPTY_PATH = 0x3100,
    BLIBC_ERR_SAMPLE_POS = 0x3200,
    BLIBC_ERR_CKSUM_MISMATCH = 0x3800,
    BLIBC_ERR_MKDIR = 0x3C00,
    BLIBC_ERR_BAD_FORMAT = 0x4000,
    BLIBC_ERR_DRIVE_CMD = 0x6C00,
    BLIBC_ERR_UNICODE = 0x8000,
    BLIBC_ERR_SYSCALL = 0x8100,
    BLIBC_ERR_VOLINFO = 0x8300,
    BLIBC_ERR_FORK = 0x9700,
    BLIBC_ERR_PATH_COMPONENT = 0xA100,
    BLIBC_ERR_JOIN_TOO_LONG = 0xBF00,
    BLIBC_ERR_NO_INDEX = 0xD900,
    BLIBC_ERR_CLOSE = 0xE300,
    BLIBC_ERR_TABLE = 0xF100,
};

void BLIBCErrSet(int code, const char *szFile, int line);
int BLIBCErrGet();
const char *BLIBCErrGetFile();
int BLIBCErrGetLine();

// Appends szText and a newline to szPath and forces it to disk.  0 or -1.
int BLIBCErrorLogSet(const char *szPath, const char *szText);

// Every setting site names its own statement.
#define BLIBC_SET_ERR(code) BLIBCErrSet((code), __FILE__, __LINE__)
