#include "libcrm/libcrm_internal.h"

#include <new>
#include <vector>

#include "core/proc.h"
#include "ha/ha.h"
#include "ha/node.h"
#include "ha/util.h"

namespace bren::ha::crm {

int Run(std::initializer_list<const char *> args) {
    try {
        std::vector<char *> argv;
        argv.reserve(args.size() + 1);
        for (const char *arg : args) argv.push_back(const_cast<char *>(arg));
        argv.push_back(nullptr);
        return BLIBCExecv(argv[0], argv.data(), 1);
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

int CibFound(std::initializer_list<const char *> args) { return Run(args) == 0 ? 1 : 0; }

OperationLock::OperationLock(const char *szFailure) {
    if (HAResourceLock(&handle_, HA_LOCK_CRM_OPERATION, 10) != 0) HA_LOG(ERROR, "libcrm", "%s", szFailure);
}

OperationLock::~OperationLock() {
    if (handle_) HAResourceUnlock(&handle_);
}

bool NodeHost(int nodeType, char *szHost) { return HAGetNodeHost(nodeType, szHost, HA_HOSTNAME_MAX) == 1; }

}  // namespace bren::ha::crm
