#include "ha/ha.h"
#include "ha/libcrm.h"

int HACrmRemoveAllConstraints(int nodeType) {
    HA_LOG(NOTICE, "libcrm", "crm remove constraint: %d", nodeType);
    for (int rule = 0; rule <= HA_RULE_LAST; ++rule) HACrmSetConstraint(0, nodeType, rule);
    return 0;
}
