// Shared steps of the compatibility lookups.
#pragma once

struct json_object;

namespace bren::compat {

// Owner of one reference to a parsed document.
struct JsonRef {
    json_object *p;
    explicit JsonRef(json_object *obj) : p(obj) {}
    JsonRef(const JsonRef &) = delete;
    JsonRef &operator=(const JsonRef &) = delete;
    ~JsonRef();
};

// The entry of szModel in the "disk_compatbility_info" object: the key
// equal to it, else the first key (in file order) that matches it as an
// extended expression ignoring case; null when none.
json_object *ModelEntryFind(json_object *pInfo, const char *szModel);

// The status of a model and firmware in a loaded database, steps after the
// disk's facts are known: the firmware entry, its time line and the maker's
// own "not_support".  0 when there is no answer.
int StatusFromDb(json_object *pInfo, const char *szModel, const char *szFirm, const char *szVersion, bool isBren);

// "unit-12" names the twelfth unit of a kind: the database is the kind's.
// Cuts the name at its last "-" when only digits follow it.
void UnitNumberCut(char *szName);

}  // namespace bren::compat
