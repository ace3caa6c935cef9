#include <regex.h>

#include <cstring>

#include "hw/disk_compatibility.h"

int BRENRegexMatch(const char *szString, const char *szPattern, int cflags, int eflags, int whole) {
    if (!szString || !szPattern) return 0;
    regex_t re;
    if (regcomp(&re, szPattern, cflags) != 0) return 0;
    regmatch_t m[1];
    const int rc = regexec(&re, szString, 1, m, eflags);
    regfree(&re);
    if (rc != 0) return 0;
    if (whole && (m[0].rm_so != 0 || static_cast<size_t>(m[0].rm_eo) != std::strlen(szString))) return 0;
    return 1;
}
