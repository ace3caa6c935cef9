// Preparing the passive peer of an HA pair before an upgrade (pre-hooks run
// on the active node).  The handler script that the HA package runs on the
// peer for each pair message is patched with branches of our own, pushed to
// the peer, and the peer is told about the coming upgrade.
#pragma once

#include <cstddef>

#include "ha/ha_package.h"

// The patched copy of the handler; rsync's relative mode lands it at the
// same path on the peer.
#define HAPEER_HANDLER_COPY HA_STATE_DIR "handle_ais.sh"
#define HAPEER_RSYNC "/usr/bin/rsync"
#define HAPEER_RSYNC_PORT_ARG "--port=874"
#define HAPEER_RSYNC_DEST_FMT "root@%s::brenha_root"
#define HAPEER_INFO_HD_REMOTE_TMP HA_STATE_DIR "info_hd.remote"
#define HAPEER_INFO_HD_REMOTE "/var/lib/ha/info_hd.remote"
#define HAPEER_WEBAPI "/usr/bren/bin/brenwebapi"
#define HAPEER_WEBAPI_RETURN_FMT HA_STATE_DIR "ha.webapi.return.%d"
// HA pair command files hold at most this much.
#define HAPEER_CMD_MAX 512

// Pre-hook actions: 0 done or skipped, -1 failure (HaInfoRemoteCopy: 0).
int HaAisPatchRemote();
int HaAisPatchRemoteBuiltin();
int HaInfoRemoteCopy();
int KptiSettingSync();

// Asks the peer to set its KPTI mitigation: 1 when it answered success.
int HaRemoteCommand(int fEnable);
// snprintf into szBuf, bounded by HAPEER_CMD_MAX as every pair message is
// (and by cbBuf when that is smaller): the text length, or -1 when the text
// does not fit or formatting fails.
int HaCmdFormat(char *szBuf, size_t cbBuf, const char *szFormat, ...) __attribute__((format(printf, 3, 4)));
