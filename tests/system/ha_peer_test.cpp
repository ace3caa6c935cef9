// The HA peer pre-hooks of `updater -k pre` on a sandbox machine, with
// stand-ins for the HA tool, rsync, crm_node and the web-API tool that
// record their arguments; and the branches they insert into the peer's
// handler script, run as the peer would run them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "ha/conf.h"
#include "ha/ha_package.h"
#include "hapeer/hapeer.h"
#include "hapeer/hapeer_internal.h"
#include "hook/hook.h"
#include "sandbox.h"

using namespace bren::sandbox;
using Args = std::vector<std::string>;

namespace {

// The HA package's handler, as far as the pre-hooks rely on it: the command
// word selects a branch; `wait` lets a test see the background branches end.
constexpr const char kHandler[] = R"SH(#!/bin/sh
REMOTE_HOST=node-a
HA_PREFIX=/usr/bren/brenha
HA_BIN="$HA_PREFIX/sbin/brenha"
log() { echo "log: $*" >> /tmp/handler.log; }
brenha_log() { echo "$1: $2" >> /tmp/handler.log; }
CMD=$(head -c 8 "$1")
case "$CMD" in
"P_CHKREQ")
    log "original P_CHKREQ";;
"START   ")
    log "original START";;
"STRUCT  ")
    log "original STRUCT";;
esac
wait
)SH";

constexpr const char kPeerName[] = "peer-b";
constexpr const char kDrbdAddress[] = "169.254.1.2";

StandInAnswer Answer(int exitStatus, const std::string &out = "") {
    StandInAnswer a;
    a.exitStatus = exitStatus;
    a.stdoutText = out;
    return a;
}

// What the HA tool answers.
struct Tool {
    std::string status = "healthy\n";
    std::string remoteName = std::string(kPeerName) + "\n";
    std::string drbdAddress = kDrbdAddress;  // printed without a line end
    int webapiStatus = 0;                    // exit status of the web-API request
};

std::string ToolScript(const Tool &t) {
    return "case \"$1\" in\n"
           "--status) printf '%s' '" + t.status + "' ;;\n"
           "--remote-name) printf '%s' '" + t.remoteName + "' ;;\n"
           "--remote-drbdip) printf '%s' '" + t.drbdAddress + "' ;;\n"
           "--send-webapi-to-remote) exit " + std::to_string(t.webapiStatus) + " ;;\n"
           "esac\n";
}

// The active node of a pair; fPackage: the HA package is installed, else
// the HA tools are the system's.
void ActiveNode(Root &root, bool fPackage, const Tool &tool = {}, const char *build = "30000") {
    root.File("/initrd", "");
    root.Directory("/var/log");
    root.File("/etc.defaults/VERSION", std::string("buildnumber=\"") + build + "\"\n");
    root.File("/tmp/.ha.running", "");
    root.File("/tmp/ha_role_active", "");
    root.Directory("/tmp/ha", 0755);
    root.Directory("/var/lib/ha");
    if (fPackage) root.File("/var/packages/HighAvailability/INFO", "version=\"2.1-0540\"\n");
    root.StandInScript(fPackage ? "/var/packages/HighAvailability/target/sbin/brenha" : "/usr/bren/brenha/sbin/brenha",
                       ToolScript(tool));
    root.StandInScript(fPackage ? "/usr/bren/brenha/sbin/brenha" : "/var/packages/HighAvailability/target/sbin/brenha",
                       "exit 0");
    root.File("/var/packages/HighAvailability/target/sbin/handle_ais.sh", kHandler, 0755);
    root.File("/usr/bren/brenha/sbin/handle_ais.sh", kHandler, 0755);
    root.StandIn("/usr/bin/rsync");
    root.StandIn("/bin/crm_node");
}

size_t Find(const std::string &text, const std::string &part) { return text.find(part); }

// The calls of the stand-in at exactly this path (stand-ins of one name
// share their log).
std::vector<StandInCall> CallsAt(const Root &root, const std::string &path) {
    std::vector<StandInCall> calls;
    for (auto &call : root.Calls(path)) {
        if (call.path == path) calls.push_back(call);
    }
    return calls;
}

}  // namespace

TEST(HaPeer, PackageHandlerPatchedAndPushed) {
    Root root;
    ActiveNode(root, true);
    root.File("/tmp/ha/info_hd.remote", "disks of the peer\n");
    RunResult r = root.Run({kUpdater, "-k", "pre"});
    ASSERT_TRUE(r.Exited(0)) << r.Describe();

    std::vector<Args> asked;
    for (const auto &call : CallsAt(root, "/var/packages/HighAvailability/target/sbin/brenha"))
        asked.push_back(call.args);
    EXPECT_EQ(asked, (std::vector<Args>{{"--status"}, {"--remote-name"}, {"--remote-drbdip"},
                                        {"--send-webapi-to-remote", "BREN.Core.Upgrade", "status", "1"}}));
    EXPECT_TRUE(CallsAt(root, "/usr/bren/brenha/sbin/brenha").empty()) << "one layout per node";
    const auto pushes = root.Calls("/usr/bin/rsync");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].args,
              (Args{"--port=874", "-ltsRcp", "--password-file=/var/packages/HighAvailability/etc/confsync/rsync.pw",
                    "/tmp/ha/handle_ais.sh", "root@169.254.1.2::brenha_root"}));
    EXPECT_TRUE(CallsAt(root, "/bin/crm_node").empty());

    const std::string handler = root.ReadFile("/tmp/ha/handle_ais.sh");
    EXPECT_LT(Find(handler, "log \"[check patch_new]\""), Find(handler, "log \"original P_CHKREQ\""));
    EXPECT_LT(Find(handler, "log \"[upg start for passive_vks]\""), Find(handler, "log \"original START\""));
    EXPECT_EQ(Find(handler, "[UPDT_PRE]"), std::string::npos);
    EXPECT_EQ(root.ReadFile("/var/packages/HighAvailability/target/sbin/handle_ais.sh"), kHandler)
        << "the package's own script is left alone";
    const auto st = root.Lstat("/tmp/ha/handle_ais.sh");
    ASSERT_TRUE(st);
    EXPECT_TRUE(S_ISREG(st->st_mode));
    EXPECT_EQ(st->st_mode & 0777, 0755u);
    RunResult syntax = root.Run({"/bin/sh", "-n", "/tmp/ha/handle_ais.sh"});
    EXPECT_TRUE(syntax.Exited(0)) << syntax.Describe();

    EXPECT_EQ(root.ReadFile("/var/lib/ha/info_hd.remote"), "disks of the peer\n");
}

TEST(HaPeer, BuiltinHandlerPatchedPushedAndPeerTold) {
    Root root;
    ActiveNode(root, false);
    RunResult r = root.Run({kUpdater, "-k", "pre"});
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_TRUE(CallsAt(root, "/var/packages/HighAvailability/target/sbin/brenha").empty());
    EXPECT_EQ(CallsAt(root, "/usr/bren/brenha/sbin/brenha").size(), 3u) << "no web-API request";
    const auto pushes = root.Calls("/usr/bin/rsync");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].args[2], "--password-file=/usr/bren/brenha/etc/confsync/rsync.pw");
    const auto told = CallsAt(root, "/bin/crm_node");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].args, (Args{"--node=peer-b", "--mesg=UPDT_PRE"}));
    const std::string handler = root.ReadFile("/tmp/ha/handle_ais.sh");
    EXPECT_LT(Find(handler, "log \"[UPDT_PRE]\""), Find(handler, "log \"original STRUCT\""));
    EXPECT_EQ(Find(handler, "[check patch_new]"), std::string::npos);
    RunResult syntax = root.Run({"/bin/sh", "-n", "/tmp/ha/handle_ais.sh"});
    EXPECT_TRUE(syntax.Exited(0)) << syntax.Describe();
    // The info copy failed (no file) without failing the run.
    EXPECT_TRUE(r.HasLog("Failed to copy /tmp/ha/info_hd.remote"));
}

TEST(HaPeer, PairStateAndToolFailures) {
    const struct {
        const char *what;
        Tool tool;
        int rsyncStatus;
        bool handler;  // the handler script exists
        int status;
        const char *log;
        bool pushed;
    } cases[] = {
        {"capitalised", {.status = "Healthy\n"}, 0, true, 0, "HA is not healthy(Healthy), skip run pre hook", false},
        {"longer word", {.status = "healthyx\n"}, 0, true, 0, "HA is not healthy(healthyx), skip run pre hook", false},
        {"degraded", {.status = "degraded healthy\n"}, 0, true, 0, "HA is not healthy(degraded), skip run pre hook", false},
        {"no status", {.status = ""}, 0, true, 255, "Failed to get HA status", false},
        {"blank status", {.status = "  \n"}, 0, true, 255, "Failed to get HA status", false},
        {"no name", {.remoteName = "\n"}, 0, true, 255, "Failed to get remote host name", false},
        {"no address", {.drbdAddress = ""}, 0, true, 255, "Failed to get remote drbd ip", false},
        {"no handler", {}, 0, false, 255, "Failed to recover file: /tmp/ha/handle_ais.sh", false},
        {"push refused", {}, 12, true, 255, "Failed to sync the updated handle ais file to remote", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        ActiveNode(root, false, c.tool);
        root.StandIn("/usr/bin/rsync", Answer(c.rsyncStatus));
        if (!c.handler) root.Remove("/usr/bren/brenha/sbin/handle_ais.sh");
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(c.status)) << r.Describe();
        EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        EXPECT_EQ(root.Calls("/usr/bin/rsync").size(), c.pushed ? 1u : 0u);
        EXPECT_TRUE(CallsAt(root, "/bin/crm_node").empty());
        if (c.status) {
            EXPECT_TRUE(r.HasLog("upgrade flow is interruptted by hard type pre-hook, err=255"));
        }
    }
}

TEST(HaPeer, HandlerCopyNeverFollowsALink) {
    {
        Root root;
        ActiveNode(root, false);
        root.File("/etc/victim", "keep\n");
        root.Symlink("/tmp/ha/handle_ais.sh", "/etc/victim");
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_EQ(root.ReadFile("/etc/victim"), "keep\n");
        const auto st = root.Lstat("/tmp/ha/handle_ais.sh");
        ASSERT_TRUE(st);
        EXPECT_TRUE(S_ISREG(st->st_mode));
    }
    {
        // The state folder itself planted as a link elsewhere.
        Root root;
        ActiveNode(root, false);
        root.Remove("/tmp/ha");
        root.Directory("/var/elsewhere");
        root.Symlink("/tmp/ha", "/var/elsewhere");
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(255)) << r.Describe();
        EXPECT_TRUE(r.HasLog("Failed to recover file: /tmp/ha/handle_ais.sh"));
        EXPECT_TRUE(root.List("/var/elsewhere").empty());
    }
    for (const mode_t mode : {0777, 0775, 01777}) {
        // A folder others may write to would let them swap the script
        // before it is pushed, or leave files of their own for root.
        SCOPED_TRACE(mode);
        Root root;
        ActiveNode(root, false);
        root.Directory("/tmp/ha", mode);
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(255)) << r.Describe();
        EXPECT_TRUE(r.HasLog("Failed to recover file: /tmp/ha/handle_ais.sh"));
        EXPECT_FALSE(root.Exists("/tmp/ha/handle_ais.sh"));
    }
}

// A program that never started (the runner's 255, also when the tool itself
// exits 255) is a failure for sed and crm_node, and only a log line for the
// web-API request.
TEST(HaPeer, ProgramsThatNeverStarted) {
    const struct {
        const char *what;
        bool fPackage;
        void (*change)(Root &root, Tool &tool);
        int status;
        const char *log;
        bool pushed;
    } cases[] = {
        {"sed missing", false, [](Root &root, Tool &) { root.Remove("/bin/sed"); }, 255,
         "Failed to sed file: /tmp/ha/handle_ais.sh", false},
        {"sed exits 255", true, [](Root &root, Tool &) { root.StandIn("/bin/sed", Answer(255)); }, 255,
         "Failed to sed file: /tmp/ha/handle_ais.sh", false},
        {"crm_node missing", false, [](Root &root, Tool &) { root.Remove("/bin/crm_node"); }, 255,
         "Failed to send ais to remote", true},
        {"crm_node exits 255", false, [](Root &root, Tool &) { root.StandIn("/bin/crm_node", Answer(255)); }, 255,
         "Failed to send ais to remote", true},
        {"web-API request not started", true, [](Root &, Tool &tool) { tool.webapiStatus = 255; }, 0,
         "Failed to send remote webapi, continue", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Tool tool;
        ActiveNode(root, c.fPackage);
        c.change(root, tool);
        root.StandInScript(
            c.fPackage ? "/var/packages/HighAvailability/target/sbin/brenha" : "/usr/bren/brenha/sbin/brenha",
            ToolScript(tool));
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(c.status)) << r.Describe();
        EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        EXPECT_EQ(root.Calls("/usr/bin/rsync").size(), c.pushed ? 1u : 0u);
    }
}

// The peer's disk information is copied out of the state folder only while
// nobody else could have put it there.
TEST(HaPeer, InfoCopyOnlyFromRootsOwnFolder) {
    Root root;
    ActiveNode(root, false);
    root.Remove("/tmp/ha_role_active");
    root.Directory("/tmp/ha", 0777);
    root.File("/tmp/ha/info_hd.remote", "planted\n");
    RunResult r = root.Run({kUpdater, "-k", "pre"});
    EXPECT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_TRUE(r.HasLog("Failed to copy /tmp/ha/info_hd.remote")) << r.Describe();
    EXPECT_FALSE(root.Exists("/var/lib/ha/info_hd.remote"));
}

TEST(HaPeer, NodesWithoutHaOrPassiveRunNoPeerTool) {
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "passive node" : "no HA");
        Root root;
        ActiveNode(root, false, {}, "25000");
        root.Remove("/tmp/ha_role_active");
        if (!running) root.Remove("/tmp/.ha.running");
        root.StandIn("/bin/cp");
        root.StandIn("/usr/bren/bin/brenwebapi");
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(0)) << r.Describe();
        for (const char *tool :
             {"/usr/bren/brenha/sbin/brenha", "/usr/bin/rsync", "/bin/crm_node", "/usr/bren/bin/brenwebapi"}) {
            EXPECT_TRUE(CallsAt(root, tool).empty()) << tool;
        }
        // Only the disk information copy needs no more than a running HA.
        const auto copies = root.Calls("/bin/cp");
        if (running) {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0].args, (Args{"/tmp/ha/info_hd.remote", "/var/lib/ha/info_hd.remote"}));
        } else {
            EXPECT_TRUE(copies.empty());
        }
    }
}

namespace {

constexpr const char kLocalEnabled[] = R"({"data":{"enable_spectre_meltdown_mitigation":true},"success":true})";

// The KPTI synchronisation on the active node (installed build 25000); the
// pair's status word keeps the handler hooks out of the way.  The peer's
// reply lands where the message tool is told to put it.
void KptiNode(Root &root, bool fPackage, const std::string &local, const char *reply) {
    Tool tool;
    tool.status = "degraded\n";
    ActiveNode(root, fPackage, tool, "25000");
    root.File("/etc.defaults/breninfo.conf", "support_spectre_meltdown_mitigation=\"yes\"\n");
    root.StandIn("/usr/bren/bin/brenwebapi", Answer(0, local));
    const std::string answer = reply ? std::string("printf '%s' '") + reply + "' > /tmp/ha/ha.webapi.return.$pid\n" : "";
    const std::string script = "pid=$(printf '%s' \"$4\" | cut -c9-16 | tr -d ' ')\n" + answer;
    root.StandInScript(fPackage ? "/usr/local/bin/crm_node" : "/usr/bin/crm_node", script);
    root.StandInScript("/usr/local/bin/brenha", ToolScript(tool));
}

}  // namespace

TEST(HaPeerKpti, PeerReplies) {
    const struct {
        const char *what;
        const char *reply;  // nullptr: none
        int status;
        const char *log;
    } cases[] = {
        {"success", R"({"success":true})", 0, "Succeeded in synchronizing KPTI setting"},
        {"success false", R"({"success":false})", 255, "WebAPI failure: /tmp/ha/ha.webapi.return."},
        {"string true", R"({"success":"true"})", 255, "WebAPI failure: /tmp/ha/ha.webapi.return."},
        {"array", "[true]", 255, "WebAPI failure: /tmp/ha/ha.webapi.return."},
        {"not JSON", "success", 255, "WebAPI failure: /tmp/ha/ha.webapi.return."},
        {"no reply", nullptr, 255, "No response: /tmp/ha/ha.webapi.return."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        KptiNode(root, false, kLocalEnabled, c.reply);
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(c.status)) << r.Describe();
        EXPECT_TRUE(r.HasLogContaining(c.log)) << r.Describe();
        const auto sent = CallsAt(root, "/usr/bin/crm_node");
        ASSERT_EQ(sent.size(), 1u) << r.Describe();
        ASSERT_EQ(sent[0].args.size(), 4u);
        EXPECT_EQ(sent[0].args[0], "--node");
        EXPECT_EQ(sent[0].args[1], kPeerName);
        EXPECT_EQ(sent[0].args[2], "--mesg");
        EXPECT_TRUE(std::regex_match(sent[0].args[3],
                                     std::regex("API_REQ [ 0-9]{8}--exec api=BREN\\.Core\\.Hardware\\.SpectreMeltdown "
                                                "method=set version=1 enable_spectre_meltdown_mitigation=true")))
            << sent[0].args[3];
        const auto asked = root.Calls("/usr/bren/bin/brenwebapi");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].args, (Args{"--exec", "api=BREN.Core.Hardware.SpectreMeltdown", "method=get", "version=1"}));
        if (!c.reply) {
            // 42 looks at the reply file, a quarter second apart.
            size_t pauses = 0;
            for (const auto &s : r.sleeps) pauses += s.duration == std::chrono::microseconds(250000);
            EXPECT_EQ(pauses, 41u);
        }
        if (c.status) {
            EXPECT_TRUE(r.HasLog("Failed to set remote KPTI"));
            EXPECT_TRUE(r.HasLog("upgrade flow is interruptted by hard type pre-hook, err=255"));
        }
    }
}

// Only an answer the peer gave to this request counts: a file left from an
// earlier one is removed before sending, and one that another user could
// have written is not read.
TEST(HaPeerKpti, StaleOrForeignAnswers) {
    const char kAnswer[] = "printf '%s' '{\"success\":true}' > /tmp/ha/ha.webapi.return.$pid\n";
    const struct {
        const char *what;
        std::string peer;                 // the message tool's script
        void (*change)(Root &root);
        const char *log;
        bool sent;
    } cases[] = {
        {"stale answer, silent peer", "exit 0\n",
         [](Root &root) {
             for (int pid = 1; pid <= 400; ++pid) {
                 root.File("/tmp/ha/ha.webapi.return." + std::to_string(pid), R"({"success":true})");
             }
         },
         "No response: /tmp/ha/ha.webapi.return.", true},
        {"answer others may write", std::string(kAnswer) + "chmod 0666 /tmp/ha/ha.webapi.return.$pid\n",
         nullptr, "Can't open remote response file: /tmp/ha/ha.webapi.return.", true},
        {"answer of another user", std::string(kAnswer) + "chown 1000 /tmp/ha/ha.webapi.return.$pid\n",
         nullptr, "Can't open remote response file: /tmp/ha/ha.webapi.return.", true},
        {"folder others may write", kAnswer, [](Root &root) { root.Directory("/tmp/ha", 0777); },
         "/tmp/ha/ha.webapi.return.", false},
        {"message tool missing", "", [](Root &root) { root.Remove("/usr/bin/crm_node"); }, "Command failure", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        KptiNode(root, false, kLocalEnabled, nullptr);
        root.StandInScript("/usr/bin/crm_node", "pid=$(printf '%s' \"$4\" | cut -c9-16 | tr -d ' ')\n" + c.peer);
        if (c.change) c.change(root);
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(255)) << r.Describe();
        EXPECT_TRUE(r.HasLogContaining(c.log)) << r.Describe();
        EXPECT_TRUE(r.HasLog("Failed to set remote KPTI")) << r.Describe();
        EXPECT_FALSE(r.HasLog("Succeeded in synchronizing KPTI setting"));
        EXPECT_EQ(CallsAt(root, "/usr/bin/crm_node").size(), c.sent ? 1u : 0u);
    }
}

TEST(HaPeerKpti, LocalSettingAndSupport) {
    const struct {
        const char *what;
        std::string local;
        bool supported;
        bool fPackage;
        int status;
        const char *log;
        const char *sent;  // the value asked of the peer; nullptr: nothing sent
    } cases[] = {
        {"disabled, package tools", R"({"data":{"enable_spectre_meltdown_mitigation":false}})", true, true, 0,
         "KPTI setting: disabled", "false"},
        {"enabled", kLocalEnabled, true, false, 0, "KPTI setting: enabled", "true"},
        {"not supported", kLocalEnabled, false, false, 0, "Do not support KPTI", nullptr},
        {"no output", "", true, false, 255, "Failed to read process output", nullptr},
        {"no data object", R"({"enable_spectre_meltdown_mitigation":true})", true, false, 255,
         "Failed to check KPTI resposne", nullptr},
        {"string value", R"({"data":{"enable_spectre_meltdown_mitigation":"true"}})", true, false, 255,
         "Failed to check KPTI resposne", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        KptiNode(root, c.fPackage, c.local, R"({"success":true})");
        if (!c.supported) root.File("/etc.defaults/breninfo.conf", "support_spectre_meltdown_mitigation=\"no\"\n");
        RunResult r = root.Run({kUpdater, "-k", "pre"});
        EXPECT_TRUE(r.Exited(c.status)) << r.Describe();
        EXPECT_TRUE(r.HasLog(c.log)) << r.Describe();
        if (c.status) {
            EXPECT_TRUE(r.HasLog("Failed to get local KPTI setting"));
        }
        const auto sent = CallsAt(root, c.fPackage ? "/usr/local/bin/crm_node" : "/usr/bin/crm_node");
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_NE(sent[0].args[3].find(std::string("enable_spectre_meltdown_mitigation=") + c.sent),
                      std::string::npos);
        }
        EXPECT_EQ(root.Calls("/usr/bren/bin/brenwebapi").size(), c.supported ? 1u : 0u);
    }
}

TEST(HaPeerKpti, RemoteNameKeepsItsLastLetterWithoutLineEnd) {
    Root root;
    KptiNode(root, false, kLocalEnabled, R"({"success":true})");
    Tool tool;
    tool.status = "degraded\n";
    tool.remoteName = kPeerName;
    root.StandInScript("/usr/bren/brenha/sbin/brenha", ToolScript(tool));
    RunResult r = root.Run({kUpdater, "-k", "pre"});
    EXPECT_TRUE(r.Exited(0)) << r.Describe();
    const auto sent = CallsAt(root, "/usr/bin/crm_node");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args[1], kPeerName);
}

TEST(HaCmdFormat, BoundedByTheCommandSize) {
    char buf[512];
    const std::string fits(511, 'x');
    const std::string tooLong(512, 'x');
    EXPECT_EQ(HaCmdFormat(buf, sizeof buf, "%s", fits.c_str()), 511);
    EXPECT_EQ(std::string(buf), fits);
    EXPECT_EQ(HaCmdFormat(buf, sizeof buf, "%s", tooLong.c_str()), -1);
    EXPECT_EQ(HaCmdFormat(buf, sizeof buf, "UPDT_PRE"), 8);
    // A smaller buffer bounds the text too.
    char small[8];
    EXPECT_EQ(HaCmdFormat(small, sizeof small, "%s", "UPDT_PRE"), -1);
    EXPECT_EQ(HaCmdFormat(small, sizeof small, "%s", "UPDT_PR"), 7);
    EXPECT_EQ(HaCmdFormat(nullptr, 0, "x"), -1);
}

// The inserted branches, run by the handler on the peer.
namespace {

constexpr const char kPatch[] = "/volume1/@tmp/it's a patch.pat";

// A key=value reader that answers as the system's tool does.
constexpr const char kGetKeyValue[] = "sed -n \"s/^$2=\\\"\\{0,1\\}\\([^\\\"]*\\)\\\"\\{0,1\\}\\$/\\1/p\" \"$1\" | head -n 1\n";

// The peer: the handler patched with one branch, the system's tools as
// stand-ins, and the command file the pair's messaging delivered.
void Peer(Root &root, const std::string &branch, const std::string &command) {
    root.Directory("/tmp/ha", 0755);
    root.File("/tmp/ha/handle_ais.sh", kHandler, 0755);
    root.File("/tmp/ha/cmd", command);
    root.File("/etc.defaults/VERSION", "productversion=\"7.1\"\n");
    root.StandInScript("/usr/bren/bin/brengetkeyvalue", kGetKeyValue);
    root.StandIn("/usr/bren/bin/brensetkeyvalue");
    root.StandIn("/usr/bren/brenha/sbin/brenha", Answer(0, "node-b\n"));
    root.StandIn("/sbin/initctl");
    // What the peer sends back, kept before the branch deletes it.
    root.StandInScript("/usr/bin/crm_node", "f=\"${2#--mesg=-fIlE-:}\"\n[ -f \"$f\" ] && cat \"$f\" > /tmp/response.copy\n");
    RunResult patched = root.Run({"/bin/sed", "-i", branch, "/tmp/ha/handle_ais.sh"});
    ASSERT_TRUE(patched.Exited(0)) << patched.Describe();
}

RunResult Handle(Root &root, const std::string &shell = "/bin/sh") {
    return root.Run({shell, "/tmp/ha/handle_ais.sh", "/tmp/ha/cmd"});
}

// The peer's shells that the branches are tried under.
std::vector<std::string> PeerShells() {
    std::vector<std::string> shells;
    for (const char *shell : {"/usr/bin/dash", "/usr/bin/bash"}) {
        if (::access(shell, X_OK) == 0) shells.push_back(shell);
    }
    return shells;
}

std::string PatchCheckCommand() {
    char head[17];
    std::snprintf(head, sizeof head, "P_CHKREQ%8d", 4242);
    return head + std::string(kPatch);
}

}  // namespace

TEST(HaPeerBranches, PatchCheckAnswersTheRequester) {
    const std::string allowed = R"({"data":{"allow_upgrade":true},"success":true})";
    const std::string noSpace = R"({"data":{"allow_upgrade":false,"reason":"no enough volume space"},"success":true})";
    const std::string refused = R"({"data":{"allow_upgrade":false},"success":true})";
    const std::string moved = std::string("/run/") + kPatch;
    const struct {
        const char *what;
        std::string status;       // the upgrade service's reply
        std::string checks;       // the patch check's exit statuses, by call
        char result;
        size_t checked;           // patch checks run
        bool kept;                // the patch is still there (at `where`)
        std::string where;
        const char *version = "7.1";  // the peer's productversion
        const char *size = "500\n";   // what the check reads as the patch size
    } cases[] = {
        {"passes", allowed, "0 0", '0', 1, true, kPatch},
        {"passes after the move", allowed, "1 0", '0', 2, true, moved},
        {"check fails twice", allowed, "1 1", '3', 2, false, moved},
        {"no room", noSpace, "0 0", '2', 0, false, moved},
        {"not allowed", refused, "0 0", '1', 0, false, moved},
        {"full size on 6.2.2", allowed, "0 0", '0', 1, true, kPatch, "6.2.2", "1000\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Peer(root, updater::hapeer::PatchCheckBranch(), PatchCheckCommand());
        root.File(kPatch, std::string(1000, 'p'));
        root.File("/etc.defaults/VERSION", std::string("productversion=\"") + c.version + "\"\n");
        root.StandIn("/usr/bren/bin/brenwebapi", Answer(0, c.status));
        root.StandInScript("/usr/bren/sbin/brenupgrade",
                           "cat /tmp/server.pat.size >> /tmp/size.seen\n"
                           "set -- " + c.checks + "\nshift $((STANDIN_CALL - 1))\nexit $1\n");
        RunResult r = Handle(root);
        ASSERT_TRUE(r.Exited(0)) << r.Describe();
        EXPECT_EQ(root.ReadFile("/tmp/response.copy"), std::string("P_CHKRES\n4242\n") + c.result)
            << root.TryReadFile("/tmp/handler.log").value_or("");
        const auto sent = CallsAt(root, "/usr/bin/crm_node");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].args[0], "--node=node-a");
        EXPECT_TRUE(std::regex_match(sent[0].args[1], std::regex("--mesg=-fIlE-:/tmp/ha/\\.ha\\.patch\\.check\\.[0-9]+")))
            << sent[0].args[1];
        const auto asked = root.Calls("/usr/bren/bin/brenwebapi");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0].args, (Args{"--exec", "api=BREN.Core.Upgrade", "method=status"}));
        const auto checks = root.Calls("/usr/bren/sbin/brenupgrade");
        ASSERT_EQ(checks.size(), c.checked);
        if (c.checked > 0) {
            EXPECT_EQ(checks[0].args, (Args{"--check-pat", kPatch}));
        }
        if (c.checked > 1) {
            EXPECT_EQ(checks[1].args, (Args{"--check-pat", moved}));
        }
        if (c.checked > 0) {
            const std::string size = c.size;
            EXPECT_EQ(root.ReadFile("/tmp/size.seen").substr(0, size.size()), size) << "half the patch but on 6.2.2";
        }
        EXPECT_EQ(root.Exists(c.where), c.kept);
        if (c.where != kPatch) {
            EXPECT_FALSE(root.Exists(kPatch));
        }
        // Nothing of the exchange is left behind.
        EXPECT_FALSE(root.Exists("/tmp/server.pat.size"));
        EXPECT_FALSE(root.Exists("/tmp/ha/cmd"));
        for (const auto &name : root.List("/tmp/ha")) EXPECT_EQ(name.find(".ha.patch.check."), std::string::npos);
        const std::string log = root.ReadFile("/tmp/handler.log");
        EXPECT_NE(log.find("log: [check patch_new]"), std::string::npos);
        EXPECT_EQ(log.find("original P_CHKREQ"), std::string::npos) << "the new branch takes precedence";
        EXPECT_EQ(log.find("log: check-pat failed: brenupgrade --check-pat fail") != std::string::npos, c.result != '0');
        EXPECT_EQ(log.find("notice: check patch failed") != std::string::npos, c.checks[0] == '1' && c.checked > 0);
    }
}

// Another local user plants a link at the size file's name in world-writable
// /tmp before the branch runs and, where `replant`, again right after every
// removal of the name (a stand-in for rm does it, so the moment is exact).
// Root must write nothing through the link, and the check must read the size.
TEST(HaPeerBranches, PatchSizeNeverWrittenThroughAPlantedName) {
    enum Kind { Fifo, OthersFile, Folder };
    const struct {
        const char *what;
        Kind kind;
        bool moveT;    // the peer's mv knows -T
        bool replant;
        char result;
    } cases[] = {
        {"link to a FIFO that is read", Fifo, true, true, '0'},
        {"link to another user's file", OthersFile, true, true, '0'},
        {"link to a folder", Folder, true, true, '0'},
        {"link to a folder, mv without -T", Folder, false, false, '0'},
        // Without -T the name is only moved onto while free: planted again
        // after the removal, the size cannot be put in place and the check
        // fails rather than run on something else.
        {"link to a folder planted again, mv without -T", Folder, false, true, '3'},
    };
    const char *targets[] = {"/var/planted/fifo", "/home/other/size", "/home/other/folder"};
    for (const std::string &shell : PeerShells()) {
        for (const auto &c : cases) {
            SCOPED_TRACE(shell + ": " + c.what);
            const std::string target = targets[c.kind];
            Root root;
            Peer(root, updater::hapeer::PatchCheckBranch(), PatchCheckCommand());
            root.File(kPatch, std::string(1000, 'p'));
            root.StandIn("/usr/bren/bin/brenwebapi", Answer(0, R"({"data":{"allow_upgrade":true},"success":true})"));
            root.StandInScript("/usr/bren/sbin/brenupgrade",
                               "f=/tmp/server.pat.size\n"
                               "if [ -p $f ]; then echo FIFO; else cat $f 2>/dev/null || echo unreadable; fi >> /tmp/size.seen\n");
            root.Directory("/home/other", 0755, 1001, 1001);
            if (c.kind == Fifo) root.Fifo(target, 0666);
            if (c.kind == OthersFile) root.File(target, "999999\n", 0644, 1001, 1001);
            if (c.kind == Folder) root.Directory(target, 0777, 1001, 1001);
            root.Symlink("/tmp/server.pat.size", target);
            if (c.replant) {
                root.StandInScript("/usr/local/bin/rm",
                                   "/usr/bin/rm \"$@\"; s=$?\n"
                                   "n=/tmp/server.pat.size\n"
                                   "[ -e $n ] || [ -L $n ] || /usr/bin/ln -s " + target + " $n\n"
                                   "exit $s\n");
            }
            if (!c.moveT) {
                root.StandInScript("/usr/local/bin/mv",
                                   "for a; do case \"$a\" in --) break;; -*T*) echo \"mv: invalid option -- 'T'\" >&2; exit 1;; esac; done\n"
                                   "exec /usr/bin/mv \"$@\"\n");
            }
            // A reader keeps the FIFO open for writers; "END" closes its
            // record once the handler is done.
            RunResult r = root.Shell("t=" + target + "\n"
                                     "if [ -p $t ]; then\n"
                                     "    ( while :; do cat $t >> /tmp/fifo.got; done ) >/dev/null 2>&1 &\n"
                                     "    reader=$!\n"
                                     "fi\n" +
                                     shell + " /tmp/ha/handle_ais.sh /tmp/ha/cmd\n"
                                     "if [ -p $t ]; then\n"
                                     "    echo END > $t\n"
                                     "    until grep -q END /tmp/fifo.got 2>/dev/null; do :; done\n"
                                     "    kill $reader\n"
                                     "fi\n");
            ASSERT_TRUE(r.Exited(0)) << r.Describe();
            const std::string log = root.TryReadFile("/tmp/handler.log").value_or("");
            EXPECT_EQ(root.ReadFile("/tmp/response.copy"), std::string("P_CHKRES\n4242\n") + c.result) << log;
            if (c.result == '0') {
                EXPECT_EQ(root.TryReadFile("/tmp/size.seen").value_or(""), "500\n") << log;
            } else {
                EXPECT_TRUE(root.Calls("/usr/bren/sbin/brenupgrade").empty()) << "no check on a size not in place";
            }
            switch (c.kind) {
            case Fifo:
                EXPECT_EQ(root.ReadFile("/tmp/fifo.got"), "END\n");
                break;
            case OthersFile: {
                EXPECT_EQ(root.ReadFile(target), "999999\n");
                const auto st = root.Lstat(target);
                ASSERT_TRUE(st);
                EXPECT_EQ(st->st_uid, 1001u);
                break;
            }
            case Folder:
                EXPECT_TRUE(root.List(target).empty());
                break;
            }
            // No temporary file is left beside the name.
            for (const auto &name : root.List("/tmp")) EXPECT_EQ(name.find("server.pat.size."), std::string::npos) << name;
            for (const auto &name : root.List("/tmp/ha")) EXPECT_EQ(name.find(".ha.patch.check."), std::string::npos);
        }
    }
}

TEST(HaPeerBranches, PassiveStartByPackageVersion) {
    const struct {
        const char *what;
        const char *version;
        int upgradeStatus;
        std::vector<Args> tool;  // the HA tool's calls
        bool upgraded;           // the upgrade tool ran on the patch
    } cases[] = {
        {"new package", "2.1-0557", 0, {{"--upg-start-passive"}}, false},
        {"old package, patch upgraded", "2.1-0556", 0, {}, true},
        {"old package, upgrade fails", "2.1-0540", 1, {{"--unbind-local"}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Root root;
        Peer(root, updater::hapeer::PassiveStartBranch(), "START   ");
        root.File("/var/packages/HighAvailability/INFO", std::string("version=\"") + c.version + "\"\n");
        root.File("/tmp/.ha.conf", "is_hybrid=\"false\"\n");
        root.StandIn("/usr/bren/sbin/brenupgrade", Answer(c.upgradeStatus));
        RunResult r = Handle(root);
        ASSERT_TRUE(r.Exited(0)) << r.Describe();
        const auto stops = root.Calls("/sbin/initctl");
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].args, (Args{"stop", "pkg-brenha-upgrade-passive-prestart"}));
        std::vector<Args> tool;
        for (const auto &call : CallsAt(root, "/usr/bren/brenha/sbin/brenha")) tool.push_back(call.args);
        EXPECT_EQ(tool, c.tool);
        const auto upgrades = root.Calls("/usr/bren/sbin/brenupgrade");
        ASSERT_EQ(upgrades.size(), c.upgraded ? 1u : 0u);
        if (c.upgraded) {
            EXPECT_EQ(upgrades[0].args, (Args{"--patch", "/run//user@example.com"}));
            const auto roles = root.Calls("/usr/bren/bin/brensetkeyvalue");
            ASSERT_EQ(roles.size(), 1u);
            EXPECT_EQ(roles[0].args, (Args{"/var/lib/ha/ha.upg", "role", "passive"}));
        }
        const std::string log = root.ReadFile("/tmp/handler.log");
        EXPECT_EQ(log.find("error: fail to brenupgrade --patch /run//user@example.com") != std::string::npos,
                  c.upgradeStatus != 0);
    }
}

// "/tmp/.ha.conf" lies in world-writable /tmp: its is_hybrid is believed
// only from root's own regular file of one link that neither group nor
// others may write.
TEST(HaPeerBranches, PassiveStartTrustsOnlyRootsOwnHaConf) {
    const struct {
        const char *what;
        void (*plant)(Root &root);
        const char *patch;  // the patch the upgrade tool is run on
    } cases[] = {
        {"root's 0644", [](Root &root) { root.File("/tmp/.ha.conf", "is_hybrid=\"true\"\n"); }, "/run//upd@te_passv.pat"},
        {"link to root's file",
         [](Root &root) {
             root.File("/var/ha.conf", "is_hybrid=\"true\"\n");
             root.Symlink("/tmp/.ha.conf", "/var/ha.conf");
         },
         "/run//user@example.com"},
        {"another owner", [](Root &root) { root.File("/tmp/.ha.conf", "is_hybrid=\"true\"\n", 0644, 1001, 1001); },
         "/run//user@example.com"},
        {"group-writable", [](Root &root) { root.File("/tmp/.ha.conf", "is_hybrid=\"true\"\n", 0664); },
         "/run//user@example.com"},
        {"others may write", [](Root &root) { root.File("/tmp/.ha.conf", "is_hybrid=\"true\"\n", 0646); },
         "/run//user@example.com"},
        {"two links",
         [](Root &root) {
             root.File("/tmp/.ha.conf", "is_hybrid=\"true\"\n");
             RunResult linked = root.Run({"/bin/ln", "/tmp/.ha.conf", "/tmp/second"});
             ASSERT_TRUE(linked.Exited(0)) << linked.Describe();
         },
         "/run//user@example.com"},
        {"a folder", [](Root &root) { root.Directory("/tmp/.ha.conf"); }, "/run//user@example.com"},
    };
    for (const std::string &shell : PeerShells()) {
        for (const auto &c : cases) {
            SCOPED_TRACE(shell + ": " + c.what);
            Root root;
            Peer(root, updater::hapeer::PassiveStartBranch(), "START   ");
            root.File(HA_PKG_INFO, "version=\"2.1-0540\"\n");
            root.StandIn("/usr/bren/sbin/brenupgrade");
            c.plant(root);
            RunResult r = Handle(root, shell);
            ASSERT_TRUE(r.Exited(0)) << r.Describe();
            const auto upgrades = root.Calls("/usr/bren/sbin/brenupgrade");
            ASSERT_EQ(upgrades.size(), 1u) << root.TryReadFile("/tmp/handler.log").value_or("");
            EXPECT_EQ(upgrades[0].args, (Args{"--patch", c.patch}));
        }
    }
}

TEST(HaPeerBranches, UpgradePrepareKeepsThePeerFreeUntilOnline) {
    Root root;
    Peer(root, updater::hapeer::UpgradePrepareBranch(), "UPDT_PRE");
    root.File("/user@example.com", "patch");
    root.File("/tmp/ha/ha_remote_busy", "");
    root.StandIn("/bin/crm", Answer(0, "Node node-b: standby\nOnline: [ node-a node-b ]\n"));
    RunResult r = Handle(root);
    ASSERT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_EQ(root.Calls("/bin/crm").size(), 2u);
    EXPECT_FALSE(root.Exists("/tmp/ha/ha_remote_busy"));
    EXPECT_NE(root.ReadFile("/tmp/handler.log").find("log: [UPDT_PRE]"), std::string::npos);
    EXPECT_EQ(root.ReadFile("/tmp/handler.log").find("original STRUCT"), std::string::npos);
}

// A pair of one server: nothing to synchronise.  (Every other KPTI case
// runs with the pair's state unknown, HAIsPassiveExist -1, and sends.)
TEST(HaPeerKpti, PairWithoutPassiveServerIsSkipped) {
    Root root;
    KptiNode(root, false, kLocalEnabled, R"({"success":true})");
    root.File("/var/run/corosync.pid", "1\n");
    root.File("/var/run/pacemaker.pid", "1\n");
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", "host0=\"nodeA\"\nhost1=\"\"\n");
    root.File("/tmp/ha/ha_node_status", "nodeA: ONLINE\n");
    root.File("/tmp/.ha.hostname.original", "nodeA\n");
    RunResult r = root.Run({kUpdater, "-k", "pre"});
    EXPECT_TRUE(r.Exited(0)) << r.Describe();
    EXPECT_TRUE(r.HasLog("Cluster without passive server, skip synchronizing KPTI setting")) << r.Describe();
    EXPECT_TRUE(root.Calls("/usr/bren/bin/brenwebapi").empty());
    EXPECT_TRUE(CallsAt(root, "/usr/bin/crm_node").empty());
}
