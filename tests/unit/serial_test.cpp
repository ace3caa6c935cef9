#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "core/error.h"
#include "core/serial.h"
#include "sandbox.h"

using bren::sandbox::Root;

namespace {

void Write(const char *path, const std::string &content) { std::ofstream(path) << content; }

}  // namespace

SANDBOX_TEST(SerialNumber, KernelEntries, [](Root &root) {
    root.File("/proc/sys/kernel/bren_serial", "1930ABC123\n");
    root.File("/proc/sys/kernel/bren_custom_serial", "CUSTOM-77");
}) {
    char buf[64];
    ASSERT_EQ(BRENGetLocalSerialNumber(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "1930ABC123");
    ASSERT_EQ(BRENGetLocalCustomSerialNumber(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "CUSTOM-77");

    // No room for the terminator: an empty serial, success, and 0x0D00.
    char exact[10];
    std::memset(exact, 'x', sizeof exact);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENSerialNumberRead(exact, sizeof exact, BREN_SERIAL_MAIN), 0);
    EXPECT_EQ(std::string(exact, sizeof exact), std::string(sizeof exact, '\0'));
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    char fits[11];
    EXPECT_EQ(BRENSerialNumberRead(fits, sizeof fits, BREN_SERIAL_MAIN), 0);
    EXPECT_STREQ(fits, "1930ABC123");

    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENSerialNumberRead(buf, sizeof buf, 2), -1);
    EXPECT_EQ(BRENSerialNumberRead(nullptr, 8, BREN_SERIAL_MAIN), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENSerialNumberRead(buf, 0, BREN_SERIAL_MAIN), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);

    // At most 35 bytes are read; only one trailing newline goes.
    Write("/proc/sys/kernel/bren_serial", std::string(40, 'S'));
    ASSERT_EQ(BRENGetLocalSerialNumber(buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), std::string(35, 'S'));
    Write("/proc/sys/kernel/bren_serial", "AB\n\n");
    ASSERT_EQ(BRENGetLocalSerialNumber(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "AB\n");

    ::unlink("/proc/sys/kernel/bren_custom_serial");
    EXPECT_EQ(BRENGetLocalCustomSerialNumber(buf, sizeof buf), -1);
}

SANDBOX_TEST(SerialNumber, ChassisFile) {
    char buf[64];
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENChassisSerialNumberGet(buf, sizeof buf), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);

    Write("/tmp/bren-chassis-serial-number", " \tCH-0042  \nsecond line\n");
    ASSERT_EQ(BRENChassisSerialNumberGet(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "CH-0042");
    char small[4];
    ASSERT_EQ(BRENChassisSerialNumberGet(small, sizeof small), 0);
    EXPECT_STREQ(small, "CH-");

    Write("/tmp/bren-chassis-serial-number", "");
    EXPECT_EQ(BRENChassisSerialNumberGet(buf, sizeof buf), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0A00);

    // A FIFO planted under the name neither blocks nor counts; nor does a link.
    ::unlink("/tmp/bren-chassis-serial-number");
    ASSERT_EQ(::mkfifo("/tmp/bren-chassis-serial-number", 0644), 0);
    BLIBCErrSet(0, nullptr, 0);
    EXPECT_EQ(BRENChassisSerialNumberGet(buf, sizeof buf), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0900);
    ::unlink("/tmp/bren-chassis-serial-number");
    Write("/etc/secret", "SECRET\n");
    ASSERT_EQ(::symlink("/etc/secret", "/tmp/bren-chassis-serial-number"), 0);
    EXPECT_EQ(BRENChassisSerialNumberGet(buf, sizeof buf), -1);
}

namespace {

const char kGluster[] = "/var/packages/GlusterfsMgmt/etc/brengluster.conf";

}  // namespace

SANDBOX_TEST(GlusterRole, JoinRoleAndId, [](Root &root) { root.Directory("/var/packages/GlusterfsMgmt/etc"); }) {
    struct Case {
        const char *name;
        const char *join;     // join_vks_cms line of /etc/breninfo.conf, nullptr: none
        const char *gluster;  // the package file, nullptr: none
        int role, joined, storage, hasRole4, id;
    };
    const std::string longId = "role=1\ngluster_id=" + std::string(64, 'i') + "\n";
    const Case cases[] = {
        {"no package file", "yes", nullptr, 0, 0, 0, 0, 0},
        {"joined storage node", "yes", "role=3\ngluster_id=abc\n", 3, 3, 1, 0, 4},
        {"joined, other role", "YES", "role=4\ngluster_id=abc\n", 4, 4, 0, 1, 4},
        {"not joined", nullptr, "role=3\ngluster_id=abc\n", 3, 0, 0, 0, 0},
        {"joined no", "no", "role=3\ngluster_id=abc\n", 3, 0, 0, 0, 0},
        {"role 15, every bit", "yes", "role=15\ngluster_id=abc\n", 15, 15, 1, 1, 4},
        {"role 16 is none", "yes", "role=16\ngluster_id=abc\n", 0, 0, 0, 0, 0},
        {"role 0 is none", "yes", "role=0\ngluster_id=abc\n", 0, 0, 0, 0, 0},
        {"role not a number", "yes", "role=x\ngluster_id=abc\n", 0, 0, 0, 0, 0},
        {"role absent", "yes", "gluster_id=abc\n", 0, 0, 0, 0, 0},
        {"no gluster id", "yes", "role=1\n", 1, 0, 0, 0, 0},
        {"gluster id too long to read", "yes", longId.c_str(), 1, -1, -1, -1, -1},
        {"role too long for its buffer", "yes", "role=00000001\ngluster_id=abc\n", -1, -1, -1, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.join) {
            Write("/etc/breninfo.conf", std::string("join_vks_cms=") + c.join + "\n");
        } else {
            ::unlink("/etc/breninfo.conf");
        }
        if (c.gluster) {
            Write(kGluster, c.gluster);
        } else {
            ::unlink(kGluster);
        }
        EXPECT_EQ(BRENGlusterRoleGet(), c.role);
        EXPECT_EQ(BRENGlusterJoinedRoleGet(), c.joined);
        EXPECT_EQ(BRENGlusterIsStorageNode(), c.storage);
        EXPECT_EQ(BRENGlusterHasRole(4), c.hasRole4);
        char id[64] = "unchanged";
        EXPECT_EQ(BRENGlusterIdGet(id, sizeof id), c.id);
        if (c.id > 0) {
            EXPECT_STREQ(id, "abc");
        }
    }

    Write("/etc/breninfo.conf", "join_vks_cms=yes\n");
    Write(kGluster, "role=1\ngluster_id=abc\n");
    char small[32];
    EXPECT_EQ(BRENGlusterIdGet(small, sizeof small), -1);
    char edge[63];
    EXPECT_EQ(BRENGlusterIdGet(edge, sizeof edge), -1);
    EXPECT_EQ(BRENGlusterIdGet(nullptr, 64), -1);
    EXPECT_EQ(BRENGlusterConfGet(nullptr, small, sizeof small), -1);
    char value[16];
    EXPECT_EQ(BRENGlusterConfGet("role", value, sizeof value), 2);
    EXPECT_STREQ(value, "1");
    EXPECT_EQ(BRENGlusterConfGet("missing", value, sizeof value), 0);
}
