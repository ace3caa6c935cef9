// Shared steps of the disk action rules: the rule-table loader and the
// per-rule tests, apart from the reads of the disk's facts.
#pragma once

#include <cstdint>
#include <functional>

#include "hw/disk_action.h"

namespace bren::diskaction {

// What the tests need to know about one disk.  The vendor, card and unit
// are asked only when a rule has such a condition.
struct Facts {
    const char *szModel;     // trimmed
    const char *szFirmware;
    int32_t container;
    unsigned build;
    std::function<int(const char *)> vendorMatch;  // BRENDiskVendorMatch
    std::function<const char *()> cardModel;       // null: on no recognised card
    std::function<bool(char *, int)> unitName;     // false: cannot be read
};

// Extended expression searched anywhere, end of line never at the end.
bool RegexSearch(const char *szPattern, const char *szSubject);

// The build-number list of a rule's version attribute.
bool VersionMatch(const char *szList, unsigned build);

bool RuleApplies(const DISK_ACTION_RULE &rule, const Facts &facts);

// Both rule files of szDir into pDb (empty on entry); 0, or -1 with 0x2B00.
int DbLoad(const char *szDir, DISK_ACTION_DB *pDb);

// Mask bits and list nodes of the applicable rules; -1 when a node cannot
// be allocated (the list is then released).
int ActionsCollect(const DISK_ACTION_DB &db, const Facts &facts, int32_t *pMask, DISK_ACTION_LIST **ppList);

}  // namespace bren::diskaction
