#include "core/log.h"
#include "core/proc.h"
#include "hapeer/hapeer.h"
#include "hapeer/hapeer_internal.h"

int HaAisPatchRemote() {
    using namespace updater::hapeer;
    if (!ActiveNode() || !PackageInstalled()) return 0;
    try {
        Peer peer;
        const int prepared = PeerPrepare(kPackageLayout, &peer);
        if (prepared <= 0) return prepared;
        // The peer's upgrade service learns its state early; the push goes
        // on without it.
        if (NotStarted(
                BLIBCExec(kPackageLayout.szBrenha, "--send-webapi-to-remote", "BREN.Core.Upgrade", "status", "1"))) {
            BLOG_ERR("Failed to send remote webapi, continue");
        }
        if (!BranchInsert(PatchCheckBranch()) || !BranchInsert(PassiveStartBranch())) return -1;
        return HandlerPush(kPackageLayout, peer) ? 0 : -1;
    } catch (const std::bad_alloc &) {
        BLOG_ERR("out of memory while preparing the HA peer");
        return -1;
    }
}
