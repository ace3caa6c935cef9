// Credential switches, checked in forked children with getresuid,
// getresgid and getgroups, and the messages on the authorization log.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../programs/proc_report.h"
#include "core/cred.h"
#include "core/proc.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;
using bren::test::kProcReport;
using bren::test::ProcReport;
using bren::test::ScratchDir;

namespace {

constexpr uid_t kDaemon = 1;     // login group 1
constexpr uid_t kNobody = 65534;  // login group 65534
constexpr uid_t kNoUser = 54321;  // no password-database entry

struct Outcome {
    bool ok = false;
    std::string uid;  // "real,effective,saved"
    std::string gid;
    std::vector<gid_t> groups;

    bool InGroup(gid_t g) const { return std::find(groups.begin(), groups.end(), g) != groups.end(); }
};

// Runs the switch in a child, which reports its result and credentials.
Outcome InChild(const std::function<bool()> &fn) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        bool ok = fn();
        uid_t ru, eu, su;
        gid_t rg, eg, sg;
        getresuid(&ru, &eu, &su);
        getresgid(&rg, &eg, &sg);
        gid_t groups[64];
        int n = getgroups(64, groups);
        std::string text = std::string(ok ? "1" : "0") + "\n" + std::to_string(ru) + "," + std::to_string(eu) +
                           "," + std::to_string(su) + "\n" + std::to_string(rg) + "," + std::to_string(eg) + "," +
                           std::to_string(sg) + "\n";
        for (int i = 0; i < n; ++i) text += std::to_string(groups[i]) + " ";
        (void)!write(fds[1], text.data(), text.size());
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof(buf))) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    Outcome o;
    std::istringstream in(text);
    std::string okLine;
    std::getline(in, okLine);
    o.ok = okLine == "1";
    std::getline(in, o.uid);
    std::getline(in, o.gid);
    for (long g; in >> g;) o.groups.push_back(static_cast<gid_t>(g));
    return o;
}

std::string Triple(unsigned r, unsigned e, unsigned s) {
    return std::to_string(r) + "," + std::to_string(e) + "," + std::to_string(s);
}

// An executable copy of the observer with the given owner and group.
std::string OwnedCopy(const ScratchDir &dir, const std::string &name, uid_t uid, gid_t gid) {
    std::string path = dir / name;
    std::filesystem::copy_file(kProcReport, path, std::filesystem::copy_options::overwrite_existing);
    if (chown(path.c_str(), uid, gid) != 0 || chmod(path.c_str(), 0755) != 0) return "";
    return path;
}

struct ExecutableCase {
    const char *what;
    std::string path;
    bool follow;
    bool ok;
    std::string uid;
    std::string gid;
    gid_t group;  // a supplementary group the switch must give
};

TEST(Cred, SwitchToTheExecutablesOwner) {
    ScratchDir dir("cred_exec");
    std::string group1 = OwnedCopy(dir, "daemon-group1", kDaemon, 1);
    std::string group2 = OwnedCopy(dir, "daemon-group2", kDaemon, 2);
    std::string nobody = OwnedCopy(dir, "nobody", kNobody, kNobody);
    std::string orphan = OwnedCopy(dir, "orphan", kNoUser, kNoUser);
    ASSERT_FALSE(group1.empty() || group2.empty() || nobody.empty() || orphan.empty());
    std::string link = dir / "link";
    ASSERT_EQ(0, symlink(group1.c_str(), link.c_str()));

    const ExecutableCase cases[] = {
        // Group 1: only the effective ids change, root can be taken back.
        {"group 1", group1, true, true, Triple(0, 1, 0), Triple(0, 1, 0), 1},
        // Any other group: everything changes, to the owner's login group
        // and not the file's group.
        {"group 2", group2, true, true, Triple(1, 1, 1), Triple(1, 1, 1), 1},
        {"nobody", nobody, true, true, Triple(kNobody, kNobody, kNobody), Triple(kNobody, kNobody, kNobody),
         kNobody},
        // The link itself belongs to root.
        {"link followed", link, true, true, Triple(0, 1, 0), Triple(0, 1, 0), 1},
        {"link not followed", link, false, true, Triple(0, 0, 0), Triple(0, 0, 0), 0},
        {"owner without entry", orphan, true, false, Triple(0, 0, 0), Triple(0, 0, 0), 0},
        {"missing", dir / "missing", true, false, Triple(0, 0, 0), Triple(0, 0, 0), 0},
    };
    for (const ExecutableCase &c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = InChild([&] { return SetCredentialsByExecutable(c.path, c.follow); });
        EXPECT_EQ(c.ok, o.ok);
        EXPECT_EQ(c.uid, o.uid);
        EXPECT_EQ(c.gid, o.gid);
        if (c.ok) {
            EXPECT_TRUE(o.InGroup(c.group));
            if (c.group != 0) {
                EXPECT_FALSE(o.InGroup(0));
            }
        }
    }
    EXPECT_FALSE(InChild([] { return SetCredentialsByExecutable(static_cast<const char *>(nullptr), true); }).ok);
}

TEST(Cred, SwitchByNameAndResetForms) {
    Outcome temp = InChild([] { return SetCredentialsByName("daemon", true); });
    EXPECT_TRUE(temp.ok);
    EXPECT_EQ(Triple(0, 1, 0), temp.uid);
    EXPECT_EQ(Triple(0, 1, 0), temp.gid);

    Outcome perm = InChild([] { return SetCredentialsByName(std::string("nobody"), false); });
    EXPECT_TRUE(perm.ok);
    EXPECT_EQ(Triple(kNobody, kNobody, kNobody), perm.uid);
    EXPECT_EQ(Triple(kNobody, kNobody, kNobody), perm.gid);

    Outcome unknown = InChild([] { return SetCredentialsByName("bren-no-such-user", true); });
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(Triple(0, 0, 0), unknown.uid);

    // After a temporary switch the reset forms take root back first.
    Outcome reset = InChild([] { return SetCredentialsByName("daemon", true) && ResetCredentialsByName("nobody", false); });
    EXPECT_TRUE(reset.ok);
    EXPECT_EQ(Triple(kNobody, kNobody, kNobody), reset.uid);
    Outcome resetRecord = InChild([] {
        return SetCredentialsByName("nobody", true) && ResetCredentials(true, getpwnam("daemon"));
    });
    EXPECT_TRUE(resetRecord.ok);
    EXPECT_EQ(Triple(0, 1, 0), resetRecord.uid);
    EXPECT_TRUE(resetRecord.InGroup(1));
    EXPECT_FALSE(resetRecord.InGroup(kNobody));

    // After a permanent one there is no way back.
    Outcome stuck = InChild([] {
        return SetCredentialsByName("nobody", false) && !ResetCredentialsByName("daemon", true) &&
               !ResetCredentials(true, getpwnam("daemon")) && !ResetCredentialsByExecutable("/bin/sh", true);
    });
    EXPECT_TRUE(stuck.ok);
    EXPECT_EQ(Triple(kNobody, kNobody, kNobody), stuck.uid);

    EXPECT_FALSE(InChild([] { return SetCredentials(true, nullptr); }).ok);
}

TEST(Cred, ProgramsRunAsTheirOwner) {
    ScratchDir dir("cred_run", true);
    ASSERT_EQ(0, chmod(dir.path().c_str(), 0777));  // the observer writes its report there
    std::string group1 = OwnedCopy(dir, "daemon-group1", kDaemon, 1);
    std::string group2 = OwnedCopy(dir, "daemon-group2", kDaemon, 2);
    std::string orphan = OwnedCopy(dir, "orphan", kNoUser, kNoUser);
    ASSERT_FALSE(group1.empty() || group2.empty() || orphan.empty());

    std::string report = dir / "report";
    ASSERT_EQ(0, BLIBCExecl(group1.c_str(), PROC_FORK_DEFAULT | PROC_EXEC_OWNER_CREDENTIALS, report.c_str(), nullptr));
    ProcReport r = ProcReport::Load(report);
    // exec makes the saved ids the effective ones.
    EXPECT_EQ("0,1,1", r.Get("uid"));
    EXPECT_EQ("0,1,1", r.Get("gid"));
    EXPECT_EQ("1", r.Get("groups"));

    // Without the bit the owner does not matter.
    ASSERT_EQ(0, BLIBCExecl(group1.c_str(), PROC_FORK_DEFAULT, report.c_str(), nullptr));
    EXPECT_EQ("0,0,0", ProcReport::Load(report).Get("uid"));

    FILE *fp = BLIBCPopen(group2.c_str(), "rp", "-", nullptr);
    ASSERT_NE(nullptr, fp);
    std::string out;
    char buf[4096];
    while (BLIBCProcFgets(buf, sizeof(buf), fp)) out += buf;
    EXPECT_EQ(0, BLIBCPclose(fp));
    ProcReport p = ProcReport::Parse(out);
    EXPECT_EQ("1,1,1", p.Get("uid"));
    EXPECT_EQ("1,1,1", p.Get("gid"));

    // A switch that fails keeps the program from running at all.
    EXPECT_EQ(255, BLIBCExecl(orphan.c_str(), PROC_FORK_DEFAULT | PROC_EXEC_OWNER_CREDENTIALS, "none", nullptr));
    fp = BLIBCPopen(orphan.c_str(), "rp", "-", nullptr);
    ASSERT_NE(nullptr, fp);
    EXPECT_EQ(nullptr, BLIBCProcFgets(buf, sizeof(buf), fp));
    EXPECT_EQ(127 << 8, BLIBCPclose(fp));
}

SANDBOX_TEST(
    Cred, MessagesGoToTheAuthorizationLog, [](Root &root) { root.File("/tmp/orphan", "", 0755, kNoUser, kNoUser); },
    [](const RunResult &run, Root &) {
        const char *const texts[] = {
            "ERROR: path shall NOT be NULL",
            "ERROR: stat(/nonexistent/bren) [No such file or directory]",
            "ERROR: getpwuid(54321) [UID not found]",
            "ERROR: getpwnam(bren-no-such-user) [Name not found]",
            "ERROR: initgroups(tester, 1000) [Operation not permitted]",
            "ERROR: You shall not pass by ResetCredentials!",
            "ERROR: You shall not pass by ResetCredentialsByName!",
            "ERROR: You shall not pass by ResetCredentialsByExecutable!",
        };
        for (const char *text : texts) {
            EXPECT_TRUE(run.HasLog(LOG_AUTH, text)) << text << "\n" << run.Describe();
        }
        for (const bren::sandbox::LogRecord &rec : run.logs) {
            EXPECT_EQ(LOG_AUTH, rec.facility) << rec.message;
            EXPECT_EQ(LOG_ERR, rec.severity) << rec.message;
        }
        EXPECT_EQ(std::size(texts), run.logs.size()) << run.Describe();
    }) {
    EXPECT_FALSE(SetCredentialsByExecutable(static_cast<const char *>(nullptr), true));
    EXPECT_FALSE(SetCredentialsByExecutable("/nonexistent/bren", false));
    EXPECT_FALSE(SetCredentialsByExecutable("/tmp/orphan", true));
    EXPECT_FALSE(SetCredentialsByName("bren-no-such-user", true));
    // As nobody, initgroups is refused.
    Outcome stuck = InChild([] {
        struct passwd *pw = getpwnam("tester");
        if (!pw) return false;
        struct passwd tester = *pw;
        std::string name = pw->pw_name;
        tester.pw_name = name.data();
        return SetCredentialsByName("nobody", false) && !SetCredentials(true, &tester) &&
               !ResetCredentials(true, &tester) && !ResetCredentialsByName("tester", true) &&
               !ResetCredentialsByExecutable("/bin/sh", true);
    });
    EXPECT_TRUE(stuck.ok);
}

}  // namespace
