// The pair's daemons and state files: whether the cluster software runs,
// the status of the pair as a whole, the enabled cluster interfaces, the
// binding progress, the cluster's addresses and the cluster tools'
// environment.
#pragma once

#include <cstddef>

// Progress of binding and unbinding, keys BINDING and UNBINDING.
#define HA_STATUS_FILE "/tmp/.ha.status"
// The BINDING value of a finished binding.
constexpr int HA_BINDING_DONE = 7;

// Pair status.
enum : int {
    HA_PAIR_ONLINE = 1,       // both servers online
    HA_PAIR_PRESENT = 2,      // both configured, not both online
    HA_PAIR_ERROR = 3,        // a server in error
    HA_PAIR_DOWN = 4,         // HA or a daemon down, or a server standalone
    HA_PAIR_SINGLE = 5,       // one online, the other without a configured host
};

// One enabled cluster interface.
struct HAIfEntry {
    char szName[16];
    char szIp[20];
    char szNetmask[20];
};

int HAIsPacemakerAlive();
int HAIsCorosyncAlive();
// 1 when both daemons are alive.
int HAIsDaemonsAlive();
int HAGetPairStatus();
// Fills the enabled interfaces, plain before bond for each index, into an
// array of exactly 12 entries: the number filled, or -1.
int HAGetEnabledInterfaces(HAIfEntry *pEntries, int count);

int HAGetBindingProgress(int *pProgress);
int HASetBindingProgress(int progress);
int HAGetUnbindingProgress(int *pProgress);
int HASetUnbindingProgress(int progress);
// 1 while a binding is under way.
int HAIsBinding();
// 1 when the address is one of this server's or the other server's.
int HAIsClusterIP(const char *szIp);

// 1 when a line of the file, trimmed, equals szText.
int HAFileHasLine(const char *szFile, const char *szText);
// Takes the first line (with its line end, cut to cbOut) out of the file.
// 0, or a negative result.
int HAFilePopLine(const char *szFile, char *szOut, size_t cbOut);
// PATH and OCF_ROOT for the cluster tools.  0 or -1.
int HASetToolEnv();
