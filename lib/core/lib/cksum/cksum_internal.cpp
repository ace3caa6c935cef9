#include "lib/cksum/cksum_internal.h"

namespace bren::cksum {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsField(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; }

}  // namespace

bool NextField(const char **pp, size_t limit, std::string *field) {
    const char *p = *pp;
    while (IsBlank(*p)) ++p;
    if (*p == '\n' || *p == '\0') {
        *pp = p;
        return false;
    }
    field->clear();
    while (!EndsField(*p) && field->size() < limit) field->push_back(*p++);
    *pp = p;
    return true;
}

}  // namespace bren::cksum
