// System-log lines of the libraries and the driver: "file:line text".
#pragma once

#include <syslog.h>

#define BLOG(prio, fmt, ...) syslog((prio), "%s:%d " fmt, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define BLOG_ERR(fmt, ...) BLOG(LOG_ERR, fmt __VA_OPT__(, ) __VA_ARGS__)
#define BLOG_WARN(fmt, ...) BLOG(LOG_WARNING, fmt __VA_OPT__(, ) __VA_ARGS__)
#define BLOG_INFO(fmt, ...) BLOG(LOG_INFO, fmt __VA_OPT__(, ) __VA_ARGS__)

// The caller's suffix for a failed library call: "[0x%04X %s:%d]".
#define BLIBC_ERR_FMT "[0x%04X %s:%d]"
#define BLIBC_ERR_ARGS BLIBCErrGet(), BLIBCErrGetFile(), BLIBCErrGetLine()

// "%s:%d Invaild Argument (%s)=[%d]\n": the failed condition as written.
#define BLIBC_CHECK_ARG_LOG(cond, failValue)                                              \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            syslog(LOG_ERR, "%s:%d Invaild Argument (%s)=[%d]\n", __FILE__, __LINE__, #cond, 0); \
            BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);                                           \
            return failValue;                                                             \
        }                                                                                 \
    } while (0)

// The silent form: code 0x0D00 and the failure value, nothing logged.
#define BLIBC_CHECK_ARG(cond, failValue)          \
    do {                                          \
        if (!(cond)) {                            \
            BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);   \
            return failValue;                     \
        }                                         \
    } while (0)
