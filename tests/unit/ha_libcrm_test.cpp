// The cluster resource manager's tools as the library runs them: queries,
// rules, the cluster address, clean state, standby and the waits, node
// online, the member list and the unbinding of the other server.  The
// stand-ins record every call in /tmp/ran ("tool|arg|arg|") and answer from
// small state files that each test sets up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/test_util.h"
#include "ha/conf.h"
#include "ha/ha_package.h"
#include "ha/libcrm.h"
#include "ha/node.h"
#include "ha/util.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::test::ReadAll;
using bren::test::WriteFile;

namespace {

// The recorded calls of one tool (all tools when empty), oldest first.
std::vector<std::string> Ran(const std::string &tool = "") {
    std::vector<std::string> calls;
    std::istringstream in(ReadAll("/tmp/ran"));
    std::string line;
    while (std::getline(in, line)) {
        if (tool.empty() || line.rfind(tool + "|", 0) == 0) calls.push_back(line);
    }
    return calls;
}

void Forget() { ::unlink("/tmp/ran"); }

int Count(const std::vector<std::string> &calls, const std::string &part) {
    int n = 0;
    for (const auto &c : calls) n += c.find(part) != std::string::npos;
    return n;
}

const char kRecord[] = "printf '%s|' \"$(basename \"$0\")\" \"$@\" >> /tmp/ran; echo >> /tmp/ran\n";

// cibadmin keeps the "found" XPaths in /tmp/cib.found: a query exits 0 when
// its XPath is listed, a created constraint lists its id's XPath, a
// deletion by XPath removes it.
const char kCibadmin[] =
    "touch /tmp/cib.found\n"
    "case \"$1\" in\n"
    "--create) id=$(printf '%s' \"$3\" | sed -n 's/.*rsc_location id=\"\\([^\"]*\\)\".*/\\1/p')\n"
    "  echo \"//rsc_location[@id='$id']\" >> /tmp/cib.found; exit 0;;\n"
    "--delete) if [ \"$2\" = --xpath ]; then grep -vxF -- \"$3\" /tmp/cib.found > /tmp/cib.tmp;"
    " mv /tmp/cib.tmp /tmp/cib.found; fi; exit 0;;\n"
    "--modify) exit 0;;\n"
    "esac\n"
    "for a in \"$@\"; do last=\"$a\"; done\n"
    "grep -qxF -- \"$last\" /tmp/cib.found\n";

// --locate answers from /tmp/res/<resource> (a host per line), 234 when
// it runs nowhere, or the status in /tmp/res.rc.
const char kCrmResource[] =
    "if [ \"$3\" = --locate ]; then\n"
    "  [ -f /tmp/res.rc ] && exit $(cat /tmp/res.rc)\n"
    "  [ -s /tmp/res/$2 ] || exit 234\n"
    "  while read h; do echo \"resource $2 is running on: $h\"; done < /tmp/res/$2\n"
    "fi\n";

// --list prints /tmp/list.<n> for its n-th call (else /tmp/list).
const char kCrmNode[] =
    "if [ \"$1\" = --list ]; then\n"
    "  n=$(( $(cat /tmp/list.n 2>/dev/null || echo 0) + 1 )); echo $n > /tmp/list.n\n"
    "  f=/tmp/list.$n; [ -f $f ] || f=/tmp/list\n"
    "  cat $f 2>/dev/null; exit $(cat /tmp/list.rc 2>/dev/null || echo 0)\n"
    "fi\n";

void Tools(Root &root) {
    root.Directory("/tmp/ha");
    root.Directory("/var/lib/ha");
    root.File("/tmp/.ha.running", "");
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf",
              "host0=\"nodeA\"\nhost1=\"nodeB\"\ndrbd_ip0=\"169.254.1.2\"\ndrbd_ip1=\"169.254.1.1\"\n");
    root.File("/tmp/.ha.hostname.original", "nodeA\n");
    root.File("/tmp/ha/ha_node_status", "nodeA: ONLINE\nnodeB: ONLINE\n");
    root.StandInScript("/var/packages/HighAvailability/target/usr/bin/cibadmin", std::string(kRecord) + kCibadmin);
    root.StandInScript("/var/packages/HighAvailability/target/usr/bin/crm_resource",
                       std::string(kRecord) + kCrmResource);
    root.StandInScript("/var/packages/HighAvailability/target/usr/bin/crm_node", std::string(kRecord) + kCrmNode);
    // crm runs /tmp/crm.hook when there is one, so a test can change the
    // cluster's state in answer to a command.
    root.StandInScript("/var/packages/HighAvailability/target/usr/bin/crm",
                       std::string(kRecord) + "[ -f /tmp/crm.hook ] && . /tmp/crm.hook\nexit 0\n");
    root.StandInScript("/var/packages/HighAvailability/target/usr/bin/corosync-objctl", kRecord);
    root.StandInScript("/var/packages/HighAvailability/target/lib/ocf/resource.d/brenmoor/IPaddr2", kRecord);
}

void DaemonsUp() {
    WriteFile("/var/run/corosync.pid", std::to_string(::getpid()) + "\n");
    WriteFile("/var/run/pacemaker.pid", std::to_string(::getpid()) + "\n");
}

void RunsOn(const char *resource, const char *hosts) { WriteFile(std::string("/tmp/res/") + resource, hosts); }

void Found(const std::string &xpath) { WriteFile("/tmp/cib.found", ReadAll("/tmp/cib.found") + xpath + "\n"); }

// The node status file as a FIFO that gives each read the next of a list
// of texts, the last one again once they are used up; the next text waits
// until the reader has closed the file, so that no read sees two of them.
class StatusReads {
public:
    explicit StatusReads(std::vector<std::string> texts) {
        ::unlink("/tmp/ha/ha_node_status");
        EXPECT_EQ(::mkfifo("/tmp/ha/ha_node_status", 0644), 0);
        watch_ = ::inotify_init1(IN_CLOEXEC);
        EXPECT_GE(::inotify_add_watch(watch_, "/tmp/ha/ha_node_status", IN_CLOSE_NOWRITE), 0);
        writer_ = std::thread([this, texts = std::move(texts)] {
            for (size_t i = 0;; ++i) {
                const std::string &text = texts[std::min(i, texts.size() - 1)];
                const int fd = ::open("/tmp/ha/ha_node_status", O_WRONLY | O_CLOEXEC);
                if (fd < 0 || stop_) {
                    if (fd >= 0) ::close(fd);
                    return;
                }
                EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
                ::close(fd);
                char event[sizeof(inotify_event) + 256];
                if (::read(watch_, event, sizeof event) <= 0) return;
                ++served_;
            }
        });
    }
    ~StatusReads() { Stop(); }
    // The texts read so far; a writer still waiting for a reader gives up.
    int Stop() {
        if (writer_.joinable()) {
            stop_ = true;
            const int release = ::open("/tmp/ha/ha_node_status", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            writer_.join();
            if (release >= 0) ::close(release);
            ::close(watch_);
        }
        return served_;
    }

private:
    int watch_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::thread writer_;
};

int Sleeps(const RunResult &run, std::chrono::seconds length) {
    int n = 0;
    for (const auto &s : run.sleeps) n += s.duration == length;
    return n;
}

// The setup of every test here.  The standby timeout runs the crm stand-in
// 1,202 times: room for a loaded machine and the sanitizer build.
void ToolsAndTime(Root &root, bren::sandbox::RunOptions &options) {
    Tools(root);
    options.timeout = std::chrono::seconds(240);
}

}  // namespace

TEST(HaLibcrm, RuleNames) {
    const char *ids[] = {"RULE_SYNC_DONE", "RULE_CONF_SYNC_DONE", "RULE_SPACE_SYNC",   "RULE_SERV_FAIL",
                         "RULE_MEMSIZE",   "RULE_PING_SERVER",    "RULE_SB_nodeB",     "RULE_VER_MISMATCH",
                         "RULE_TEMP"};
    char buf[1024];
    for (int rule = 0; rule <= HA_RULE_LAST; ++rule) {
        ASSERT_TRUE(HACrmRuleName(buf, rule, "nodeB")) << rule;
        EXPECT_STREQ(buf, ids[rule]);
    }
    EXPECT_TRUE(HACrmRuleName(buf, HA_RULE_TEMP, nullptr));
    EXPECT_FALSE(HACrmRuleName(buf, HA_RULE_SB, nullptr));
    EXPECT_FALSE(HACrmRuleName(buf, 9, "nodeB"));
    EXPECT_FALSE(HACrmRuleName(buf, -1, "nodeB"));
    EXPECT_FALSE(HACrmRuleName(buf, HA_RULE_SB, std::string(1020, 'h').c_str()));
}

SANDBOX_TEST(HaLibcrm, Queries, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("[HA-INFO] libcrm:")) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining(
        "Query failed operations with XPath: //node_state[@id=\"nodeA\"]//nvpair[contains(@id,\"fail-count\")]"));
    EXPECT_TRUE(run.HasLogContaining("Query node existence with XPath: //node[@id=\"nodeB\"]"));
    EXPECT_TRUE(run.HasLogContaining("HACrmIsNodeExist: 2"));
    EXPECT_TRUE(run.HasLogContaining("Failed to get host name of node type 0"));
}) {
    EXPECT_EQ(HACrmIsManaged("DRBD"), 1);
    EXPECT_EQ(HACrmIsIPUnmanaged(), 0);
    Found("//nvpair[@id=\"IP-meta_attributes-is-managed\" and @name=\"is-managed\" and @value=\"false\"]");
    EXPECT_EQ(HACrmIsManaged("IP"), 0);
    EXPECT_EQ(HACrmIsIPUnmanaged(), 1);
    EXPECT_EQ(HACrmHasTargetRole("INFO_SET"), 0);
    Found("//nvpair[@id=\"INFO_SET-meta_attributes-target-role\" and @name=\"target-role\"]");
    EXPECT_EQ(HACrmHasTargetRole("INFO_SET"), 1);
    EXPECT_EQ(HACrmHasLocation("cli-prefer-DUMMY_START"), 0);
    Found("//rsc_location[@id='cli-prefer-DUMMY_START']");
    EXPECT_EQ(HACrmHasLocation("cli-prefer-DUMMY_START"), 1);

    EXPECT_EQ(HACrmHasFailedOps(1), 0);
    Found("//node_state[@id=\"nodeA\"]//nvpair[contains(@id,\"fail-count\")]");
    EXPECT_EQ(HACrmHasFailedOps(1), 1);
    EXPECT_EQ(HACrmHasFailedOps(2), 0);
    EXPECT_EQ(HACrmIsNodeExist(2), 0);
    Found("//node[@id=\"nodeB\"]");
    EXPECT_EQ(HACrmIsNodeExist(2), 1);
    EXPECT_EQ(HACrmIsNodeExist(0), 0);

    EXPECT_EQ(HACrmHasConstraint(2, HA_RULE_SB), 0);
    Found("//rsc_location[@id=\"RULE_SB_nodeB\" and @node=\"nodeB\"]");
    EXPECT_EQ(HACrmHasConstraint(2, HA_RULE_SB), 1);
    DaemonsUp();
    EXPECT_EQ(HACrmHasConstraint(2, HA_RULE_SB), 1);
    EXPECT_EQ(HACrmHasConstraint(2, 9), 0);
    EXPECT_EQ(HACrmHasConstraint(0, HA_RULE_TEMP), 0);
    EXPECT_EQ(HACrmHasAnyConstraint(2), 0);
    Found("//rsc_location[(@id=\"RULE_SYNC_DONE\" or @id=\"RULE_CONF_SYNC_DONE\" or @id=\"RULE_SPACE_SYNC\" "
          "or @id=\"RULE_SERV_FAIL\" or @id=\"RULE_MEMSIZE\" or @id=\"RULE_PING_SERVER\" or "
          "@id=\"RULE_VER_MISMATCH\" or @id=\"RULE_TEMP\" or @id=\"RULE_SB_nodeB\") and (@node=\"nodeB\")]");
    EXPECT_EQ(HACrmHasAnyConstraint(2), 1);
    const auto calls = Ran("cibadmin");
    EXPECT_EQ(Count(calls, "cibadmin|-Ql|--xpath|//nvpair[@id=\"DRBD-meta_attributes-is-managed\""), 1);
    EXPECT_EQ(Count(calls, "cibadmin|--query|--local|--xpath|//node_state[@id=\"nodeA\"]"), 2);
    EXPECT_EQ(Count(calls, "cibadmin|--query|--xpath|//rsc_location[@id=\"RULE_SB_nodeB\" and @node=\"nodeB\"]|"),
              3);
    EXPECT_EQ(Count(calls, "cibadmin|--query|--local|--xpath|//node[@id=\"nodeB\"]|"), 2);

    // The other server has no host: a pair of one has no constraint.
        WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf", "host0=\"nodeA\"\nhost1=\"\"\n");
        ::unlink("/tmp/.ha.conf");
    Forget();
    EXPECT_EQ(HACrmHasConstraint(2, HA_RULE_SB), 0);
    EXPECT_EQ(HACrmHasAnyConstraint(2), 0);
    EXPECT_EQ(HACrmHasFailedOps(2), 0);
    EXPECT_TRUE(Ran("cibadmin").empty());

    EXPECT_EQ(HACrmBumpAdminEpoch(), 0);
    EXPECT_EQ(Ran("cibadmin").back(), "cibadmin|--modify|--xml-text|<cib admin_epoch=\"admin_epoch++\"/>|");
}

SANDBOX_TEST(HaLibcrm, ResourceLocation, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_EQ(run.LogsMatching("Failed to get resource location of").size(), 1u) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining("Failed to get resource location of DRBD"));
}) {
    RunsOn("DRBD", "nodeA\nnodeB\n");
    EXPECT_EQ(HACrmIsResourceOn("nodeA", "DRBD"), 0);  // daemons down
    DaemonsUp();
    EXPECT_EQ(HACrmIsResourceOn("nodeA", "DRBD"), 1);
    EXPECT_EQ(HACrmIsResourceOn("nodeB", "DRBD"), 1);
    EXPECT_EQ(HACrmIsResourceOn("node", "DRBD"), 0);
    EXPECT_EQ(HACrmIsResourceRunning("DRBD"), 1);
    EXPECT_EQ(HACrmIsResourceRunning("IP"), 0);  // status 234: nowhere, no log
    EXPECT_EQ(HACrmIsResourceOn("nodeA", nullptr), 0);
    EXPECT_EQ(Ran("crm_resource").back(), "crm_resource|--resource|IP|--locate|");
    WriteFile("/tmp/res.rc", "1");
    EXPECT_EQ(HACrmIsResourceRunning("DRBD"), 0);
}

SANDBOX_TEST(HaLibcrm, Constraints, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("Add constraint RULE_SERV_FAIL on node nodeB")) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining("Remove constraint RULE_SERV_FAIL"));
    EXPECT_TRUE(run.HasLogContaining("crm remove constraint: 1"));
    EXPECT_TRUE(run.HasLogContaining("check RULE_TEMP timeout"));
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(3)), 4);
}) {
    ASSERT_EQ(HACrmSetConstraint(1, 2, HA_RULE_SERV_FAIL), 0);
    EXPECT_EQ(Ran("cibadmin"),
              std::vector<std::string>(
                  {"cibadmin|--create|-X|<configuration ><constraints ><rsc_location id=\"RULE_SERV_FAIL\" "
                   "node=\"nodeB\" rsc=\"DUMMY_START\" score=\"-INFINITY\"/></constraints></configuration>|",
                   "cibadmin|-Ql|--xpath|//rsc_location[@id='RULE_SERV_FAIL']|"}));
    EXPECT_TRUE(std::filesystem::exists("/tmp/ha/.ha.crm_operation.lock"));
    // Only 1 adds; any other flag removes.
    Forget();
    ASSERT_EQ(HACrmSetConstraint(2, 2, HA_RULE_SERV_FAIL), 0);
    EXPECT_EQ(Ran("cibadmin"), std::vector<std::string>(
                                   {"cibadmin|--delete|--xpath|//rsc_location[@id='RULE_SERV_FAIL']|",
                                    "cibadmin|-Ql|--xpath|//rsc_location[@id='RULE_SERV_FAIL']|"}));
    Forget();
    EXPECT_EQ(HACrmSetConstraint(1, 2, 9), -1);
    EXPECT_EQ(HACrmSetConstraint(1, 0, HA_RULE_TEMP), -1);
    EXPECT_TRUE(Ran().empty());

    ASSERT_EQ(HACrmSetConstraint(1, 1, HA_RULE_SB), 0);
    ASSERT_EQ(HACrmRemoveAllConstraints(1), 0);
    const auto calls = Ran("cibadmin");
    EXPECT_EQ(Count(calls, "cibadmin|--delete|--xpath|"), 9);
    EXPECT_EQ(Count(calls, "|--xpath|//rsc_location[@id='RULE_SB_nodeA']|"), 3);
    EXPECT_EQ(ReadAll("/tmp/cib.found"), "");

    // A check that never answers: five tries, then the timeout line.
    Forget();
    const char *argv[] = {"/var/packages/HighAvailability/target/usr/bin/crm", "configure", "show", nullptr};
    EXPECT_EQ(HACrmRunUntil("RULE_TEMP", HACrmHasLocation, 1, const_cast<char *const *>(argv)), 0);
    EXPECT_EQ(Ran("crm").size(), 5u);
    EXPECT_EQ(Ran("cibadmin").size(), 5u);
}

SANDBOX_TEST(HaLibcrm, AddressAndCleanState, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("Failed to stop ip")) << run.Describe();
    EXPECT_FALSE(run.HasLogContaining("HA crm unmanage IP"));
}) {
    // The caller's OCF_ROOT comes back after the agent ran.
    ::setenv("OCF_ROOT", "/mine", 1);
    EXPECT_TRUE(HACrmRunIPAgent(1));
    EXPECT_STREQ(std::getenv("OCF_ROOT"), "/mine");
    ::unsetenv("OCF_ROOT");
    EXPECT_TRUE(HACrmRunIPAgent(0));
    EXPECT_EQ(std::getenv("OCF_ROOT"), nullptr);
    EXPECT_EQ(Ran("IPaddr2"), std::vector<std::string>({"IPaddr2|stop|", "IPaddr2|start|"}));

    // No place for the flag file: nothing is restarted.
    std::filesystem::remove_all("/tmp/ha");
    Forget();
    EXPECT_EQ(HACrmRestartIP(), -1);
    EXPECT_TRUE(Ran().empty());
    std::filesystem::create_directories("/tmp/ha");

    ASSERT_EQ(HACrmCleanState(), 0);
    const std::vector<std::string> want = {
        "crm|configure|delete|cli-standby-DUMMY_START|",
        "cibadmin|-Ql|--xpath|//rsc_location[@id='cli-standby-DUMMY_START']|",
        "crm|configure|delete|cli-prefer-DUMMY_START|",
        "cibadmin|-Ql|--xpath|//rsc_location[@id='cli-prefer-DUMMY_START']|",
        "crm_resource|--resource|INFO_SET|--delete-parameter|target-role|--meta|",
        "cibadmin|-Ql|--xpath|//nvpair[@id=\"INFO_SET-meta_attributes-target-role\" and @name=\"target-role\"]|",
        "crm_resource|--resource|CONF_SYNC|--delete-parameter|target-role|--meta|",
        "cibadmin|-Ql|--xpath|//nvpair[@id=\"CONF_SYNC-meta_attributes-target-role\" and @name=\"target-role\"]|",
        "crm_resource|--resource|CHECKPOINT_LAST|--delete-parameter|target-role|--meta|",
        "cibadmin|-Ql|--xpath|//nvpair[@id=\"CHECKPOINT_LAST-meta_attributes-target-role\" and "
        "@name=\"target-role\"]|",
        "crm_resource|--resource|DRBD|--delete-parameter|target-role|--meta|",
        "cibadmin|-Ql|--xpath|//nvpair[@id=\"DRBD-meta_attributes-target-role\" and @name=\"target-role\"]|",
        "crm_resource|--resource|DRBD|--delete-parameter|is-managed|--meta|",
        "cibadmin|-Ql|--xpath|//nvpair[@id=\"DRBD-meta_attributes-is-managed\" and @name=\"is-managed\" and "
        "@value=\"false\"]|",
    };
    EXPECT_EQ(Ran(), want);
}

SANDBOX_TEST(HaLibcrm, IpManaged, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("HA crm manage IP")) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining("HA crm unmanage IP"));
}) {
    const struct {
        int (*call)();
        const char *value;
    } cases[] = {
        {HACrmManageIP, "true"},
        {HACrmUnmanageIP, "false"},
    };
    for (const auto &c : cases) {
        Forget();
        // The cluster takes the new value at once.
        WriteFile("/tmp/cib.found", std::strcmp(c.value, "false") == 0
                                        ? "//nvpair[@id=\"IP-meta_attributes-is-managed\" and @name=\"is-managed\" and "
                                          "@value=\"false\"]\n"
                                        : "");
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(Ran("crm_resource"),
                  std::vector<std::string>({std::string("crm_resource|--resource|IP|--set-parameter|is-managed|--meta|"
                                                        "--parameter-value|") +
                                            c.value + "|"}))
            << c.value;
    }
}

SANDBOX_TEST(HaLibcrm, StandbyAndWaits, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("Local has failed CRM operation")) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining("HACrmStandby 2"));
    EXPECT_TRUE(run.HasLogContaining("Timed out on checking all end, try to online again"));
    EXPECT_TRUE(run.HasLogContaining("Local has failed operation"));
    EXPECT_TRUE(run.HasLogContaining("Remote node is online"));  // the online attempt found nodeA online
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(30)), 11);
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(1)), 2);
}) {
    DaemonsUp();
    // The resources leave after the third standby command.
    RunsOn("DUMMY_START", "nodeB\n");
    RunsOn("DRBD", "nodeB\n");
    WriteFile("/tmp/crm.hook",
          "if [ \"$2\" = standby ]; then n=$(( $(cat /tmp/standby.n 2>/dev/null || echo 0) + 1 ));"
          " echo $n > /tmp/standby.n; [ $n -ge 3 ] && rm -f /tmp/res/*; fi\n");
    EXPECT_EQ(HACrmStandby(2), 1);
    EXPECT_EQ(Count(Ran("crm"), "crm|node|standby|nodeB|"), 3);
    // Gone from the host, but this server has a failed operation.
    Found("//node_state[@id=\"nodeA\"]//nvpair[contains(@id,\"fail-count\")]");
    ::unlink("/tmp/standby.n");
    EXPECT_EQ(HACrmStandby(2), 0);
    EXPECT_EQ(HACrmStandby(0), 0);
    WriteFile("/tmp/cib.found", "");

    // Phase one sees DUMMY_END on this server at once.
    Forget();
    RunsOn("DUMMY_END", "nodeA\n");
    EXPECT_EQ(HACrmWaitLocalResources(), 1);
    // DUMMY_END elsewhere: the sync steps must run here.
    RunsOn("DUMMY_END", "nodeB\n");
    for (const char *r : {"CONF_SYNC", "INFO_SET", "CHECKPOINT_LAST", "DRBD"}) RunsOn(r, "nodeA\n");
    EXPECT_EQ(HACrmWaitLocalResources(), 1);
    // One missing: twelve tests, then an online attempt of this server.
    ::unlink("/tmp/res/INFO_SET");
    Forget();
    EXPECT_EQ(HACrmWaitLocalResources(), 0);
    EXPECT_EQ(Count(Ran("crm_resource"), "|INFO_SET|--locate|"), 12);
    // DUMMY_END nowhere and a failed operation here: no waiting.
    ::unlink("/tmp/res/DUMMY_END");
    Found("//node_state[@id=\"nodeA\"]//nvpair[contains(@id,\"fail-count\")]");
    Forget();
    EXPECT_EQ(HACrmWaitLocalResources(), 0);
    EXPECT_EQ(Count(Ran("crm_resource"), "|DUMMY_END|--locate|"), 1);
}

// DUMMY_END never starts: 162 tests 30 seconds apart, then the sync
// resources, all here, decide.
SANDBOX_TEST(HaLibcrm, WaitLocalResourcesFirstPhaseRunsOut, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("Timed out on checking DUMMY_END")) << run.Describe();
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(30)), 161);
}) {
    DaemonsUp();
    for (const char *r : {"CONF_SYNC", "INFO_SET", "CHECKPOINT_LAST", "DRBD"}) RunsOn(r, "nodeA\n");
    EXPECT_EQ(HACrmWaitLocalResources(), 1);
    // The last one asks whether it runs here.
    EXPECT_EQ(Count(Ran("crm_resource"), "|DUMMY_END|--locate|"), 162 + 1);
}

// A standby that never empties the host: 1201 repeats, then the marker
// for the package and a clearstate.
SANDBOX_TEST(HaLibcrm, StandbyTimeout, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("crm standby timeout (host: nodeB)")) << run.Describe();
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(1)), 1201);
}) {
    DaemonsUp();
    RunsOn("DUMMY_START", "nodeB\n");
    EXPECT_EQ(HACrmStandby(2), 0);
    const auto crm = Ran("crm");
    EXPECT_EQ(Count(crm, "crm|node|standby|nodeB|"), 1202);
    EXPECT_EQ(crm.back(), "crm|-F|node|clearstate|nodeB|");
    EXPECT_TRUE(std::filesystem::exists("/var/lib/ha/ha_standby_failed-nodeB"));
}

SANDBOX_TEST(HaLibcrm, NodeOnline, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("Remote node is online")) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining("node online timeout: 6"));
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(10)), 1 + 4);
}) {
    DaemonsUp();
    // Online already: nothing to do.
    EXPECT_EQ(HACrmNodeOnline(2), 1);
    EXPECT_TRUE(Ran("crm").empty());
    // Offline; online after the first "node online" and still so ten
    // seconds later.
    WriteFile("/tmp/ha/ha_node_status", "nodeA: ONLINE\nnodeB: OFFLINE\n");
    WriteFile("/tmp/crm.hook",
          "[ \"$2\" = online ] && printf 'nodeA: ONLINE\\nnodeB: ONLINE\\n' > /tmp/ha/ha_node_status\n");
    EXPECT_EQ(HACrmNodeOnline(2), 1);
    EXPECT_EQ(Ran("crm"), std::vector<std::string>({"crm|-F|node|clearstate|nodeB|", "crm|node|online|nodeB|"}));
    // Never online: four more attempts ten seconds apart.
    Forget();
    ::unlink("/tmp/crm.hook");
    WriteFile("/tmp/ha/ha_node_status", "nodeA: ONLINE\nnodeB: OFFLINE\n");
    EXPECT_EQ(HACrmNodeOnline(2), 1);
    EXPECT_EQ(Count(Ran("crm"), "crm|node|online|nodeB|"), 5);
}

// Online that does not hold for ten seconds is tried again.
SANDBOX_TEST(HaLibcrm, NodeOnlineThatDoesNotHold, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("node online retry: 0")) << run.Describe();
    EXPECT_FALSE(run.HasLogContaining("node online timeout"));
}) {
    DaemonsUp();
    const std::string online = "nodeA: ONLINE\nnodeB: ONLINE\n";
    const std::string offline = "nodeA: ONLINE\nnodeB: OFFLINE\n";
    StatusReads reads({offline, online, offline, online, online});
    EXPECT_EQ(HACrmNodeOnline(2), 1);
    EXPECT_EQ(reads.Stop(), 5);
    EXPECT_EQ(Count(Ran("crm"), "crm|node|online|nodeB|"), 2);
}

SANDBOX_TEST(HaLibcrm, ListNodes, Tools) {
    WriteFile("/tmp/list", "1084783 nodeA member\n2 nodeB lost\n3 nodeC member extra\n\n  4   nodeD\tmember  \n5 nodeE\n");
    std::set<std::string> nodes = {"old"};
    ASSERT_EQ(HACrmListNodes(nodes), 2);
    EXPECT_EQ(nodes, std::set<std::string>({"nodeA", "nodeD"}));
    EXPECT_EQ(Ran("crm_node").back(), "crm_node|--list|");
    WriteFile("/tmp/list.rc", "1");
    EXPECT_EQ(HACrmListNodes(nodes), -1);
    EXPECT_EQ(nodes, std::set<std::string>({"nodeA", "nodeD"}));
    WriteFile("/tmp/list", "");
    WriteFile("/tmp/list.rc", "0");
    EXPECT_EQ(HACrmListNodes(nodes), 0);
    EXPECT_TRUE(nodes.empty());
}

SANDBOX_TEST(HaLibcrm, UnbindRemote, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("[HA-WARN] libcrm:")) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining("HAUnbindRemote"));
    EXPECT_TRUE(run.HasLogContaining("waiting remote offline:nodeB:6...."));
    EXPECT_TRUE(run.HasLogContaining("waiting remote lost:nodeB..."));
    EXPECT_TRUE(run.HasLogContaining("No remote already"));
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(30)), 3 + 1);
}) {
    DaemonsUp();
    WriteFile("/tmp/ha/ha_node_status", "nodeA: ONLINE\nnodeB: OFFLINE\n");
    // The first list (the wait for "lost") no longer has nodeB; the
    // removal's first check does not either, but nodeB is back thirty
    // seconds later: the removal runs again and then holds.
    WriteFile("/tmp/list", "1 nodeA member\n");
    WriteFile("/tmp/list.3", "1 nodeA member\n2 nodeB member\n");
    ASSERT_EQ(HAUnbindRemote("force"), 0);
    const auto calls = Ran();
    EXPECT_EQ(calls.front(), "crm_node|--node|nodeB|--mesg|UNBIND  force|");
    EXPECT_EQ(Count(calls, "crm_node|-R|16907945|--force|"), 2);
    EXPECT_EQ(Count(calls, "crm|-F|node|fence|nodeB|"), 2);
    EXPECT_EQ(Count(calls, "crm|-F|node|clearstate|nodeB|"), 2);
    EXPECT_EQ(Count(calls, "crm|node|delete|nodeB|"), 2);
    EXPECT_EQ(Count(calls, "cibadmin|--delete|--obj_type|nodes|--crm_xml|<node uname=\"nodeB\"/>|"), 2);
    EXPECT_EQ(Count(calls, "cibadmin|--delete|--obj_type|status|--crm_xml|<node_state uname=\"nodeB\"/>|"), 2);
    EXPECT_EQ(Count(calls, "corosync-objctl|-d|runtime.totem.pg.mrp.srp.members.nodeB|"), 2);
    EXPECT_EQ(Count(calls, "crm_node|--list|"), 5);
    // Every rule of the remote node goes afterwards.
    EXPECT_EQ(Count(calls, "cibadmin|--delete|--xpath|//rsc_location[@id='RULE_SB_nodeB']|"), 1);
    EXPECT_EQ(Count(calls, "cibadmin|--delete|--xpath|"), 9);

    // The other replication address gives the other node id.
    Forget();
    ::unlink("/tmp/list.3");
    ASSERT_EQ(HAConfSetValue(HA_CONF_DRBD_IP1, 0, "169.254.1.2"), 0);
    ASSERT_EQ(HAUnbindRemote("x"), 0);
    EXPECT_EQ(Count(Ran(), "crm_node|-R|33685161|--force|"), 1);

    // No other server: nothing is sent, the rules still go.
    Forget();
    ASSERT_EQ(HAConfSetValue(HA_CONF_HOST1, 0, ""), 0);
    EXPECT_EQ(HAUnbindRemote("x"), -1);
    EXPECT_EQ(Count(Ran(), "--mesg"), 0);
    EXPECT_EQ(Count(Ran(), "cibadmin|--delete|--xpath|"), 8);  // no RULE_SB without a host
}

// A remote server that stays online and a member: both waits run their 302
// tests a second apart, then the removal its 12 attempts 30 seconds apart,
// and the unbinding still goes on to the end.
SANDBOX_TEST(HaLibcrm, UnbindRemoteWaitsRunOut, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("Timed out on waiting remote offline: nodeB")) << run.Describe();
    EXPECT_TRUE(run.HasLogContaining("Timed out on waiting remote lost: nodeB"));
    EXPECT_TRUE(run.HasLogContaining("Timed out on waiting remote info deleted: nodeB"));
    // Before the 1st, 31st, ... 301st test.
    EXPECT_EQ(run.LogsMatching("waiting remote offline:nodeB:3\\.\\.\\.\\.$").size(), 11u);
    EXPECT_EQ(run.LogsMatching("waiting remote lost:nodeB\\.\\.\\.$").size(), 11u);
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(1)), 301 + 301);
    EXPECT_EQ(Sleeps(run, std::chrono::seconds(30)), 11);
}) {
    DaemonsUp();
    WriteFile("/tmp/list", "1 nodeA member\n2 nodeB member\n");
    ASSERT_EQ(HAUnbindRemote("x"), 0);
    const auto calls = Ran();
    EXPECT_EQ(Count(calls, "crm_node|--list|"), 302 + 12);
    EXPECT_EQ(Count(calls, "crm|node|delete|nodeB|"), 12);
}

// Host names from ha.conf go into XPath queries, XML and argument vectors:
// only a plain name of letters, digits, ".", "_" and "-" is taken, and
// anything else is no host at all.
SANDBOX_TEST(HaLibcrm, HostNamesFromTheFileAreChecked, ToolsAndTime, [](const RunResult &run, Root &) {
    EXPECT_TRUE(run.HasLogContaining("No remote already")) << run.Describe();
}) {
    const struct {
        std::string host1;
        bool taken;
    } cases[] = {
        {"nodeB", true},
        {"n0.de_B-2", true},
        {"9node", true},
        {std::string(63, 'h'), true},
        {std::string(64, 'h'), false},
        {"nodeB\" or \"1\"=\"1", false},
        {"nodeB\"]|//node_state[@id=\"nodeA", false},
        {"-nodeB", false},
        {".nodeB", false},
        {"node B", false},
        {"node/B", false},
        {"n\xc3\xb6" "deB", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host1);
        WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf",
                  "host0=\"nodeA\"\nhost1=\"" + c.host1 + "\"\n");
        ::unlink("/tmp/.ha.conf");
        Forget();
        char host[HA_HOSTNAME_MAX] = "untouched";
        EXPECT_EQ(HAGetNodeHost(2, host, sizeof host), c.taken ? 1 : 0);
        EXPECT_EQ(HACrmHasFailedOps(2), 0);
        const auto calls = Ran("cibadmin");
        if (c.taken) {
            EXPECT_STREQ(host, c.host1.c_str());
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0], "cibadmin|--query|--local|--xpath|//node_state[@id=\"" + c.host1 +
                                    "\"]//nvpair[contains(@id,\"fail-count\")]|");
        } else {
            EXPECT_TRUE(calls.empty()) << calls[0];
        }
    }

    // Markup of the file's choosing never reaches the unbinding's
    // tools: no host, nothing sent or deleted, the rules still go.
    WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf",
              "host0=\"nodeA\"\nhost1=\"nodeB\"/><node uname=\"nodeA\"\n"
              "drbd_ip0=\"169.254.1.2\"\ndrbd_ip1=\"169.254.1.1\"\n");
    ::unlink("/tmp/.ha.conf");
    Forget();
    EXPECT_EQ(HAUnbindRemote("x"), -1);
    const auto calls = Ran();
    EXPECT_EQ(Count(calls, "crm_node|"), 0);
    EXPECT_EQ(Count(calls, "crm|"), 0);
    EXPECT_EQ(Count(calls, "--crm_xml"), 0);
    EXPECT_EQ(Count(calls, "cibadmin|--delete|--xpath|"), 8);
}
