// ha.conf: key names and conf types, the cache in /tmp/.ha.conf, the
// virtual types of this and the other server, whole-record load and save,
// restore, staged writes and the interface and host-name settings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/test_util.h"
#include "core/error.h"
#include "core/hash.h"
#include "ha/conf.h"
#include "ha/ha_package.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunOptions;
using bren::sandbox::RunResult;
using bren::test::ReadAll;
using bren::test::WriteFile;

namespace {

bool Exists(const char *path) { return std::filesystem::exists(path); }

std::string Value(int type, int index = 0) {
    char buf[HA_CONF_VALUE_MAX];
    std::memset(buf, 'x', sizeof buf);
    if (HAConfGetValue(type, index, buf, sizeof buf) != 0) return "<fail>";
    return buf;
}

// The pair as this machine ("nodeB", the second host) sees it.
const char kPair[] =
    "# written by the package\n"
    "host0=\"nodeA\"\n"
    "host1=\"nodeB\"\n"
    "drbd_ip0=\"169.254.1.1\"\n"
    "drbd_ip1=\"169.254.1.2\"\n"
    "ip0=\"10.0.0.1\"\n"
    "ip1=\"10.0.0.2\"\n"
    "corosync_key=\"s3cr3t\"\n"
    "mac0_3=\"00:11:22:33:44:00\"\n"
    "mac1_3=\"00:11:22:33:44:01\"\n";

void Pair(Root &root) {
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", kPair);
    root.File("/tmp/.ha.hostname.original", "nodeB\n");
}

}  // namespace

TEST(HaConf, KeyNames) {
    const struct {
        int type, index;
        const char *key;  // nullptr: refused
    } rows[] = {
        {HA_CONF_DRBD_IF, 0, "drbd_if"},   {HA_CONF_DRBD_IF, 7, "drbd_if"},  {HA_CONF_LAN_NUM, 0, "lan_num"},
        {HA_CONF_HA_IP, 3, "ha_ip3"},      {HA_CONF_HA_MAC, 0, "ha_mac_0"},  {HA_CONF_MAC1, 11, "mac1_11"},
        {HA_CONF_HA_IP, 12, nullptr},      {HA_CONF_HA_IP, -1, nullptr},     {HA_CONF_LOCAL_HOST, 0, nullptr},
        {-1, 0, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + "/" + std::to_string(row.index));
        char key[HA_CONF_KEY_MAX] = {};
        EXPECT_EQ(HAConfKeyName(row.type, row.index, key), row.key != nullptr);
        if (row.key) {
            EXPECT_STREQ(key, row.key);
        }
    }
    // Node types 1 to 4 (this server, the other, first and second host)
    // and their conf types; any other node type has none (49).
    const int confTypes[][2] = {{1, 43}, {2, 44}, {3, 7}, {4, 8}, {0, 49}, {5, 49}};
    for (const auto &[node, conf] : confTypes) EXPECT_EQ(HAConfNodeType(node), conf) << node;
    int real = -1;
    EXPECT_TRUE(HAConfMapType(HA_CONF_MAC1, &real));
    EXPECT_EQ(real, HA_CONF_MAC1);
    EXPECT_FALSE(HAConfMapType(HA_CONF_NONE, &real));
}

// The first read of a cached type copies it into /tmp/.ha.conf, and later
// reads are served from there until a write or a commit.
SANDBOX_TEST(HaConf, CacheAndVirtualTypes, Pair) {
    ASSERT_FALSE(Exists("/tmp/.ha.conf"));
    EXPECT_EQ(Value(HA_CONF_HOST0), "nodeA");
    EXPECT_EQ(ReadAll("/tmp/.ha.conf"), "host0=nodeA\n");

    {
        std::string text = kPair;
        text.replace(text.find("nodeA"), 5, "moved");
        WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf", text);
    }
    EXPECT_EQ(Value(HA_CONF_HOST0), "nodeA");  // still the cached value

    // This machine is host1, so the other server is host0.
    EXPECT_EQ(HAConfGetHostDirection(), 1);
    EXPECT_EQ(Value(HA_CONF_REMOTE_HOST), "nodeA");
    EXPECT_EQ(Value(HA_CONF_LOCAL_HOST), "nodeB");
    EXPECT_EQ(Value(HA_CONF_LOCAL_DRBD_IP), "169.254.1.2");
    EXPECT_EQ(Value(HA_CONF_REMOTE_IP), "10.0.0.1");
    EXPECT_EQ(Value(HA_CONF_LOCAL_MAC, 3), "00:11:22:33:44:01");
    EXPECT_EQ(Value(HA_CONF_REMOTE_MAC, 3), "00:11:22:33:44:00");

    // The cluster key is read from the master only, never cached.
    EXPECT_EQ(Value(HA_CONF_COROSYNC_KEY), "s3cr3t");
    EXPECT_EQ(ReadAll("/tmp/.ha.conf").find("corosync_key"), std::string::npos);

    // A write goes to the master and the cache.
    ASSERT_EQ(HAConfSetValue(HA_CONF_HOST0, 0, "nodeC"), 0);
    EXPECT_EQ(Value(HA_CONF_HOST0), "nodeC");
    EXPECT_NE(ReadAll("/usr/bren/etc/packages/HighAvailability/ha.conf").find("host0=\"nodeC\"\n"), std::string::npos);
    EXPECT_NE(ReadAll("/tmp/.ha.conf").find("host0=\"nodeC\"\n"), std::string::npos);
    EXPECT_NE(ReadAll("/usr/bren/etc/packages/HighAvailability/ha.conf").find("# written by the package\n"),
              std::string::npos);

    // Staged keys go to the master at once and the cache is dropped.
    SzHash *hash = BLIBCSzHashAlloc(1024);
    ASSERT_NE(hash, nullptr);
    EXPECT_EQ(HAConfHashSet(&hash, HA_CONF_HA_IP, "10.1.1.1", 2), 0);
    EXPECT_EQ(HAConfHashSet(&hash, HA_CONF_HA_IP, "10.1.1.1", -1), -1);
    EXPECT_EQ(HAConfHashSet(&hash, HA_CONF_HA_IP, "10.1.1.1", 12), -1);
    EXPECT_EQ(HAConfHashSet(&hash, HA_CONF_LOCAL_HOST, "x", 0), -1);
    EXPECT_EQ(HAConfHashSet(&hash, HA_CONF_HOST1, "nodeD", 0), 0);
    EXPECT_EQ(HAConfHashCommit(hash), 0);
    BLIBCSzHashFree(hash);
    EXPECT_FALSE(Exists("/tmp/.ha.conf"));
    EXPECT_NE(ReadAll("/usr/bren/etc/packages/HighAvailability/ha.conf").find("ha_ip2=\"10.1.1.1\"\n"),
              std::string::npos);
    EXPECT_EQ(Value(HA_CONF_HOST1), "nodeD");

    // Cut to the caller's buffer; a value of 1024 bytes or more fails.
    char small[3];
    ASSERT_EQ(HAConfGetValue(HA_CONF_HOST0, 0, small, sizeof small), 0);
    EXPECT_STREQ(small, "no");
    ASSERT_EQ(HAConfSetValue(HA_CONF_HA_MODEL, 0, std::string(1023, 'm').c_str()), 0);
    EXPECT_EQ(Value(HA_CONF_HA_MODEL), std::string(1023, 'm'));
    ASSERT_EQ(HAConfSetValue(HA_CONF_HA_UNIQUE, 0, std::string(1024, 'u').c_str()), 0);
    EXPECT_EQ(Value(HA_CONF_HA_UNIQUE), "<fail>");

    // A line break would forge keys of its own in the file.
    EXPECT_EQ(HAConfSetValue(HA_CONF_HA_MODEL, 0, "x\nhost0=evil"), -1);
    hash = BLIBCSzHashAlloc(1024);
    EXPECT_EQ(HAConfHashSet(&hash, HA_CONF_HA_MODEL, "x\rhost0=evil", 0), -1);
    BLIBCSzHashFree(hash);
    EXPECT_EQ(ReadAll("/usr/bren/etc/packages/HighAvailability/ha.conf").find("evil"), std::string::npos);

    EXPECT_EQ(Value(HA_CONF_PING_SERV_IP), "<fail>");
    char buf[8];
    EXPECT_EQ(HAConfGetValue(HA_CONF_HOST0, 0, nullptr, 8), -1);
    EXPECT_EQ(HAConfGetValue(HA_CONF_HOST0, 0, buf, 0), -1);
    EXPECT_EQ(HAConfSetValue(HA_CONF_HOST0, 0, nullptr), -1);

    // Without host0 no virtual type resolves.
    ::unlink("/tmp/.ha.conf");
    WriteFile("/usr/bren/etc/packages/HighAvailability/ha.conf", "host1=\"nodeB\"\n");
    EXPECT_EQ(HAConfGetHostDirection(), -1);
    EXPECT_EQ(Value(HA_CONF_LOCAL_HOST), "<fail>");
    EXPECT_EQ(HAConfSetValue(HA_CONF_REMOTE_HOST, 0, ""), -1);
}

// Anyone may leave a file under the cache's name in /tmp.  Only root's own
// single-link file that nobody else may write is believed; anything else is
// removed, the master answers and a fresh cache of root's, 0644 whatever the
// umask, holds just that key.
SANDBOX_TEST(HaConf, UntrustedCacheIsNeverBelieved, Pair) {
    const char kPlanted[] = "host0=evil\nhost1=evil\n";
    const struct {
        const char *what;
        void (*plant)(const char *text);
    } cases[] = {
        {"another user's",
         [](const char *t) {
             WriteFile("/tmp/.ha.conf", t);
             ASSERT_EQ(::chown("/tmp/.ha.conf", 1000, 1000), 0);
         }},
        {"writable by others",
         [](const char *t) {
             WriteFile("/tmp/.ha.conf", t);
             ASSERT_EQ(::chmod("/tmp/.ha.conf", 0666), 0);
         }},
        {"writable by the group",
         [](const char *t) {
             WriteFile("/tmp/.ha.conf", t);
             ASSERT_EQ(::chmod("/tmp/.ha.conf", 0664), 0);
         }},
        {"a second link",
         [](const char *t) {
             WriteFile("/tmp/other", t);
             ASSERT_EQ(::link("/tmp/other", "/tmp/.ha.conf"), 0);
         }},
        {"a symlink",
         [](const char *t) {
             WriteFile("/tmp/other", t);
             ASSERT_EQ(::symlink("/tmp/other", "/tmp/.ha.conf"), 0);
         }},
        {"a FIFO", [](const char *) { ASSERT_EQ(::mkfifo("/tmp/.ha.conf", 0600), 0); }},
    };
    const auto expectFresh = [](const std::string &text) {
        struct stat st;
        ASSERT_EQ(::lstat("/tmp/.ha.conf", &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        EXPECT_EQ(ReadAll("/tmp/.ha.conf"), text);
    };
    const mode_t old = ::umask(077);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.plant(kPlanted);
        EXPECT_EQ(Value(HA_CONF_HOST0), "nodeA");
        expectFresh("host0=nodeA\n");
        if (std::filesystem::exists("/tmp/other")) {
            EXPECT_EQ(ReadAll("/tmp/other"), kPlanted);
        }
        ::unlink("/tmp/.ha.conf");
        c.plant(kPlanted);
        EXPECT_EQ(HAConfSetValue(HA_CONF_HOST1, 0, "nodeB"), 0);
        expectFresh("host1=\"nodeB\"\n");
        ::unlink("/tmp/.ha.conf");
        ::unlink("/tmp/other");
    }
    ::umask(old);

    // A name that cannot be removed: the master answers and no cache is
    // written, for reads and writes alike.
    ASSERT_EQ(::mkdir("/tmp/.ha.conf", 0755), 0);
    WriteFile(std::string("/tmp/.ha.conf") + "/host0", "evil");
    EXPECT_EQ(Value(HA_CONF_HOST0), "nodeA");
    EXPECT_EQ(HAConfSetValue(HA_CONF_HOST1, 0, "nodeB"), 0);
    EXPECT_TRUE(std::filesystem::is_directory("/tmp/.ha.conf"));
    for (const auto &entry : std::filesystem::directory_iterator("/tmp")) {
        EXPECT_EQ(entry.path().filename().string().rfind(".ha.conf.", 0), std::string::npos) << entry.path();
    }
}

// Every key of the record, all twelve indexes of the indexed ones, and the
// package's copy or a blanked master on restore.
SANDBOX_TEST(HaConf, LoadSaveRestore,
             [](Root &root) {
                 root.File("/usr/bren/etc/packages/HighAvailability/ha.conf",
                           std::string(kPair) + "drbd_bond_mode_origin=\"4x\"\nunrelated=\"kept\"\n");
             },
             [](const RunResult &run, Root &) {
                 EXPECT_TRUE(run.HasLogContaining("There is no key:sn0")) << run.Describe();
                 EXPECT_TRUE(run.HasLogContaining("There is no key:ha_if0"));
                 EXPECT_TRUE(run.HasLogContaining("Failed to get pair."));
                 EXPECT_TRUE(run.HasLogContaining("Failed to get key:host0"));
                 for (const auto &rec : run.logs) {
                     if (rec.message.find("There is no key:sn0") != std::string::npos) {
                         EXPECT_EQ(rec.severity, LOG_DEBUG);
                     }
                     if (rec.message.find("There is no key:ha_if0") != std::string::npos) {
                         EXPECT_EQ(rec.severity, LOG_ERR);
                     }
                     EXPECT_EQ(rec.message.find("s3cr3t"), std::string::npos) << rec.message;
                 }
             }) {
    HAConfInfo info;
    std::memset(&info, 0, sizeof info);
    ASSERT_EQ(HAConfLoad(&info), 0);
    EXPECT_STREQ(info.host0, "nodeA");
    EXPECT_STREQ(info.corosync_key, "s3cr3t");
    EXPECT_STREQ(info.mac1_[3], "00:11:22:33:44:01");
    EXPECT_STREQ(info.sn0, "");
    EXPECT_STREQ(info.drbd_bond_mode_origin, "4");  // cut to its width of 2

    std::snprintf(info.ha_ip[11], sizeof info.ha_ip[11], "10.9.9.9");
    std::snprintf(info.is_hybrid, sizeof info.is_hybrid, "true");
    std::memset(info.sn1, 'Z', sizeof info.sn1);  // no terminator of its own
    std::snprintf(info.corosync_key, sizeof info.corosync_key, "changed");
    ASSERT_EQ(HAConfSave(&info), 0);
    const std::string saved = ReadAll("/usr/bren/etc/packages/HighAvailability/ha.conf");
    EXPECT_NE(saved.find("# written by the package\n"), std::string::npos);
    EXPECT_NE(saved.find("unrelated=\"kept\"\n"), std::string::npos);
    EXPECT_NE(saved.find("ha_ip11=\"10.9.9.9\"\n"), std::string::npos);
    EXPECT_NE(saved.find("ha_ip0=\"\"\n"), std::string::npos);
    EXPECT_NE(saved.find("sn1=\"" + std::string(16, 'Z') + "\"\n"), std::string::npos);
    EXPECT_NE(saved.find("corosync_key=\"s3cr3t\"\n"), std::string::npos);
    EXPECT_EQ(saved.find("changed"), std::string::npos);

    HAConfInfo again;
    std::memset(&again, 0, sizeof again);
    ASSERT_EQ(HAConfLoad(&again), 0);
    EXPECT_STREQ(again.ha_ip[11], "10.9.9.9");
    EXPECT_STREQ(again.is_hybrid, "true");
    EXPECT_EQ(HAConfLoad(nullptr), -1);
    EXPECT_EQ(HAConfSave(nullptr), -1);

    // Without the package's copy every value is blanked, every key kept.
        WriteFile("/tmp/.ha.conf", "host0=cached\n");
    ASSERT_EQ(HAConfRestore(), 0);
        const std::string blank = ReadAll("/usr/bren/etc/packages/HighAvailability/ha.conf");
    EXPECT_NE(blank.find("host0=\"\"\n"), std::string::npos);
    EXPECT_NE(blank.find("unrelated=\"\"\n"), std::string::npos);
    EXPECT_EQ(blank.find("nodeA"), std::string::npos);

        WriteFile("/var/packages/HighAvailability/target/etc/ha.conf", "host0=\"pkg\"\n");
    ASSERT_EQ(HAConfRestore(), 0);
        EXPECT_EQ(ReadAll("/usr/bren/etc/packages/HighAvailability/ha.conf"), "host0=\"pkg\"\n");
        EXPECT_EQ(ReadAll("/tmp/.ha.conf"), "host0=cached\n");

        ::unlink("/usr/bren/etc/packages/HighAvailability/ha.conf");
        ::unlink("/var/packages/HighAvailability/target/etc/ha.conf");
    EXPECT_EQ(HAConfLoad(&info), -1);
    EXPECT_EQ(HAConfRestore(), -1);
}

namespace {

// The cluster address tools: crm_resource keeps the managed flag in
// /tmp/ip.managed, cibadmin answers "found" (0) for the unmanaged flag's
// query while it is "false", and the address agent records its action.
void AddressTools(Root &root) {
    root.Directory("/tmp/ha");
    root.File("/tmp/.ha.running", "");
    root.StandInScript("/var/packages/HighAvailability/target/usr/bin/crm_resource",
                       "for a in \"$@\"; do last=\"$a\"; done\n"
                       "echo \"$last\" > /tmp/ip.managed\n");
    root.StandInScript("/var/packages/HighAvailability/target/usr/bin/cibadmin",
                       "[ \"$(cat /tmp/ip.managed 2>/dev/null)\" = false ] && exit 0\nexit 1\n");
    root.StandInScript("/var/packages/HighAvailability/target/lib/ocf/resource.d/brenmoor/IPaddr2",
                       "echo \"$1 $OCF_ROOT $([ -e /tmp/ha/skip_change_ha_hostname ] && echo flag)\" >> /tmp/agent\n"
                       "[ -e /tmp/agent.fail.$1 ] && exit 1\nexit 0\n");
}

void Interfaces(Root &root) {
    Pair(root);
    root.File("/usr/bren/etc/packages/HighAvailability/ha.conf",
              std::string(kPair) +
                  "ha_if1=\"eth1\"\nha_ip1=\"10.2.0.1\"\nha_netmask1=\"255.255.0.0\"\n"
                  "ha_if_enabled1=\"true\"\n"
                  "ha_bond_if1=\"ovs_bond1\"\nha_bond_ip1=\"10.3.0.1\"\n"
                  "ha_bond_netmask1=\"255.0.0.0\"\nha_bond_if_enabled1=\"false\"\n");
    AddressTools(root);
}

}  // namespace

SANDBOX_TEST(HaConf, InterfaceSettings, Interfaces) {
    char buf[64];
    ASSERT_EQ(HAConfGetIfValue(HA_CONF_IF_FIELD_IP, "ovs_bond1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "10.3.0.1");
    ASSERT_EQ(HAConfGetIfValue(HA_CONF_IF_FIELD_NETMASK, "eth1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "255.255.0.0");
    ASSERT_EQ(HAConfGetIfValue(HA_CONF_IF_FIELD_NAME, "bond1", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "ovs_bond1");
    EXPECT_EQ(HAConfGetIfValue(HA_CONF_IF_FIELD_IP, "eth12", buf, sizeof buf), -1);
    EXPECT_EQ(HAConfGetIfValue(4, "eth1", buf, sizeof buf), -1);
    EXPECT_EQ(HAConfGetIfValue(HA_CONF_IF_FIELD_IP, "wlan1", buf, sizeof buf), -1);

    char ip[20], mask[20];
    int enabled = -1;
    ASSERT_EQ(HAConfGetIfAddress("eth1", ip, sizeof ip, mask, sizeof mask, &enabled), 0);
    EXPECT_STREQ(ip, "10.2.0.1");
    EXPECT_STREQ(mask, "255.255.0.0");
    EXPECT_EQ(enabled, 1);
    ASSERT_EQ(HAConfGetIfAddress("ovs_bond1", ip, sizeof ip, mask, sizeof mask, &enabled), 0);
    EXPECT_EQ(enabled, 0);
    EXPECT_EQ(HAConfGetIfAddress("eth2", ip, sizeof ip, mask, sizeof mask, &enabled), -1);
    EXPECT_STREQ(ip, "");  // cleared before the read

    // Disabling writes only the enabled key and still restarts the address.
    ASSERT_EQ(HAConfSetIf("eth1", "1.1.1.1", "255.0.0.0", 0), 0);
    EXPECT_EQ(Value(HA_CONF_HA_IF_ENABLED, 1), "false");
    EXPECT_EQ(Value(HA_CONF_HA_IP, 1), "10.2.0.1");
    EXPECT_EQ(ReadAll("/tmp/agent"), "stop /var/packages/HighAvailability/target/lib/ocf flag\n"
                                  "start /var/packages/HighAvailability/target/lib/ocf flag\n");
    EXPECT_FALSE(Exists("/tmp/ha/skip_change_ha_hostname"));
    EXPECT_EQ(ReadAll("/tmp/ip.managed"), "true\n");

    ::unlink("/tmp/agent");
    ASSERT_EQ(HAConfSetIf("bond2", "10.4.0.1", "255.255.255.0", 1), 0);
    EXPECT_EQ(Value(HA_CONF_HA_BOND_IF, 2), "bond2");
    EXPECT_EQ(Value(HA_CONF_HA_BOND_IP, 2), "10.4.0.1");
    EXPECT_EQ(Value(HA_CONF_HA_BOND_NETMASK, 2), "255.255.255.0");
    EXPECT_EQ(Value(HA_CONF_HA_BOND_IF_ENABLED, 2), "true");

    // A failed stop: no start, the address stays unmanaged, the flag goes.
    ::unlink("/tmp/agent");
    WriteFile("/tmp/agent.fail.stop", "");
    EXPECT_EQ(HAConfSetIf("eth1", "1.1.1.1", "255.0.0.0", 0), -1);
    EXPECT_EQ(ReadAll("/tmp/agent"), "stop /var/packages/HighAvailability/target/lib/ocf flag\n");
    EXPECT_EQ(ReadAll("/tmp/ip.managed"), "false\n");
    EXPECT_FALSE(Exists("/tmp/ha/skip_change_ha_hostname"));

    EXPECT_EQ(HAConfSetIf("wlan0", "1.1.1.1", "255.0.0.0", 1), -1);
    ::unlink("/tmp/.ha.running");
    EXPECT_EQ(HAConfSetIf("eth1", "1.1.1.1", "255.0.0.0", 1), -1);
    EXPECT_EQ(HAConfGetIfAddress("eth1", ip, sizeof ip, mask, sizeof mask, &enabled), -1);
    EXPECT_EQ(Value(HA_CONF_HA_IF, 1), "eth1");
}

// This machine is host0: the other server's half is forgotten, its own kept.
SANDBOX_TEST(HaConf, CleanRemote,
             [](Root &root) {
                 root.File("/usr/bren/etc/packages/HighAvailability/ha.conf", kPair);
                 root.File("/tmp/.ha.hostname.original", "nodeA\n");
             }) {
    ASSERT_EQ(HAConfCleanRemote(), 0);
    EXPECT_EQ(Value(HA_CONF_IS_HYBRID), "false");
    EXPECT_EQ(Value(HA_CONF_HOST1), "");
    EXPECT_EQ(Value(HA_CONF_IP1), "");
    EXPECT_EQ(Value(HA_CONF_HOST0), "nodeA");
    EXPECT_EQ(Value(HA_CONF_IP0), "10.0.0.1");
    for (int i = 0; i < HA_CONF_IF_COUNT; ++i) EXPECT_EQ(Value(HA_CONF_MAC1, i), "") << i;
    EXPECT_EQ(Value(HA_CONF_MAC0, 3), "00:11:22:33:44:00");
}

SANDBOX_TEST(HaConf, HostNamesAndMac,
             [](Root &root, RunOptions &options) {
                 Pair(root);
                 root.File("/usr/bren/etc/packages/HighAvailability/ha.conf",
                           std::string(kPair) + "ha_if_main=\"ovs_eth0\"\ndrbd_if=\"eth3\"\n"
                                                "ha_mac_2=\"00:11:32:aa:bb:cc\"\n");
                 root.Directory("/run/brensdk/lock");
                 options.hostname = "nas1.lan";
             },
             [](const RunResult &run, Root &) {
                 EXPECT_TRUE(run.HasLogContaining("[HA-INFO] conf:")) << run.Describe();
                 EXPECT_TRUE(run.HasLogContaining("HA is not running"));
                 EXPECT_EQ(run.LogsMatching("Failed to get original mac: ovs_eth5\\. .+").size(), 2u) << run.Describe();
             }) {
    char buf[HA_CONF_VALUE_MAX];
    // HA off: the machine's short name, whichever side is asked.
    ASSERT_EQ(HAConfGetHostname(buf, 64, 1), 0);
    EXPECT_STREQ(buf, "nas1");
    ASSERT_EQ(HAConfGetHostname(buf, 64, 0), 0);
    EXPECT_STREQ(buf, "nas1");
    EXPECT_EQ(HAConfGetHostname(buf, 63, 1), -1);
    EXPECT_EQ(HAConfGetIfMain(buf, sizeof buf), -1);
    EXPECT_EQ(HAConfGetOriginalMac(5, buf, sizeof buf), -1);

    WriteFile("/tmp/.ha.running", "");
    ASSERT_EQ(HAConfGetHostname(buf, 64, 1), 0);
    EXPECT_STREQ(buf, "nodeB");
    ASSERT_EQ(HAConfGetHostname(buf, 64, 0), 0);
    EXPECT_STREQ(buf, "nodeA");
    ASSERT_EQ(HAConfGetIfMain(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "ovs_eth0");
    ASSERT_EQ(HAConfGetHeartbeatIf(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "eth3");

    ASSERT_EQ(HAConfSetHAHostname("pairname"), 0);
    ASSERT_EQ(HAConfGetHAHostname(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "pairname");
    EXPECT_EQ(HAConfGetHAHostname(buf, 0), -1);
    EXPECT_EQ(HAConfSetHAHostname(nullptr), -1);

    ASSERT_EQ(HAConfGetOriginalMac(2, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "00:11:32:aa:bb:cc");
    // No value in ha.conf: the live address, and there is no such port.
    EXPECT_EQ(HAConfGetOriginalMac(5, buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "");
}
