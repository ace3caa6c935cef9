#include <string>

#include "core/log.h"
#include "core/proc.h"
#include "hapeer/hapeer.h"
#include "hapeer/hapeer_internal.h"

int HaAisPatchRemoteBuiltin() {
    using namespace updater::hapeer;
    if (!ActiveNode() || PackageInstalled()) return 0;
    try {
        Peer peer;
        const int prepared = PeerPrepare(kBuiltinLayout, &peer);
        if (prepared <= 0) return prepared;
        if (!BranchInsert(UpgradePrepareBranch()) || !HandlerPush(kBuiltinLayout, peer)) return -1;
        const std::string node = "--node=" + peer.name;
        if (NotStarted(BLIBCExec(HA_CRM_NODE_BIN, node.c_str(), "--mesg=UPDT_PRE", nullptr, nullptr))) {
            BLOG_ERR("Failed to send ais to remote");
            return -1;
        }
        return 0;
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory while preparing the HA peer");
        return -1;
    }
}
