// Steps shared by the HA peer hooks: the tools' answers, the handler copy,
// its branches and the push to the peer.
#pragma once

#include <string>

namespace updater::hapeer {

// Where one HA layout keeps its tools.
struct Layout {
    const char *szBrenha;        // the HA tool
    const char *szHandler;       // the handler script to patch
    const char *szRsyncPwArg;    // rsync's password-file argument
};
extern const Layout kPackageLayout;
extern const Layout kBuiltinLayout;

// The peer as the HA tool names it.
struct Peer {
    std::string name;
    std::string drbdAddress;  // the first line of the tool's answer, as read
};

// 1 when "/var/packages/HighAvailability/INFO" exists.
bool PackageInstalled();
// 1 on a running pair where this node is active.
bool ActiveNode();

// Status check, the peer's names and the fresh handler copy.  1 go on;
// 0 stop with success (pair not healthy); -1 failure (logged).
int PeerPrepare(const Layout &layout, Peer *pPeer);
// The runner answers 255 for a program that never started (and a tool's
// own exit status 255 cannot be told apart from it): either that or -1.
bool NotStarted(int result);
// One sed insert of a branch into the handler copy: false when sed did not
// start (logged).
bool BranchInsert(const std::string &expression);
// Pushes the handler copy to the peer: false on any failure (logged).
bool HandlerPush(const Layout &layout, const Peer &peer);

// The sed insert expressions of the three branches.
std::string PatchCheckBranch();
std::string PassiveStartBranch();
std::string UpgradePrepareBranch();

// The first line (at most cbMax bytes, with its line end) of what
// `tool arg` prints; false for none.
bool ToolLine(const char *szTool, const char *szArg, size_t cbMax, std::string *pOut);

// The whole text of a JSON reply parsed: true when it is an object whose
// boolean member at the path (a member name, or "data" then a name) was
// found; *pValue is its value.
bool JsonBool(const char *szText, const char *szObject, const char *szMember, bool *pValue);

}  // namespace updater::hapeer
