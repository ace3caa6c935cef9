// Service configuration: the three levels and their merge, the validation
// of release files, item lists, writes of one level only, and enumeration
// that moves invalid files aside.  The files live at fixed paths, so every
// case runs in a sandbox root.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json-c/json.h>

#include "core/error.h"
#include "core/list.h"
#include "core/service.h"
#include "sandbox.h"

using bren::sandbox::Root;
using bren::sandbox::RunResult;

namespace {

const std::string kDefaultDir = "/usr/bren/etc/brenservice.d/";
const std::string kOverrideDir = "/usr/bren/etc/brenservice.override/";
const std::string kRuntimeDir = "/run/brenservice/service/";

// The smallest release file that passes.
const std::string kMinimal = R"({"auto_start":"yes","init_job_map":{"upstart":["job"]}})";

std::string Level0(const std::string &service) { return kDefaultDir + service + ".cfg"; }

class List {
public:
    List() : p_(BLIBCSzListAlloc(512)) {}
    ~List() { BLIBCSzListFree(p_); }
    SzList **addr() { return &p_; }
    SzList *get() { return p_; }
    std::vector<std::string> items() const {
        std::vector<std::string> out;
        for (int i = 0; i < p_->nItem; ++i) out.emplace_back(BLIBCSzListGet(p_, i));
        return out;
    }
    void push(const char *sz) { BLIBCSzListPush(&p_, sz); }

private:
    SzList *p_;
};

std::vector<std::string> InfoGet(const char *szService, int id) {
    List list;
    EXPECT_EQ(BRENServiceCfgConfigInfoGet(szService, id, list.addr()), 0) << szService << " item " << id;
    return list.items();
}

using Strings = std::vector<std::string>;

// --- Validation: one release file per form, with the message that rejects it.

struct FormCase {
    const char *szName;
    const char *szJson;
    const char *szMessage;  // nullptr: the file passes
};

const FormCase kForms[] = {
    {"minimal", R"({"auto_start":"yes","init_job_map":{"upstart":["a"]}})", nullptr},
    {"all_optional",
     R"({"service_name":"s","auto_start":"no","required_resource":{"volume":["v"],"share":["s"],"custom":["c"]},
         "init_job_map":{"upstart":["a"],"sysv":["b"]},"required_brenservice":["r"],"display_name":"d",
         "request_service":["q"],"set_stop_on_bootup":"x","is_package":"yes"})",
     nullptr},
    {"no_auto_start", R"({"init_job_map":{"upstart":["a"]}})", "required key [auto_start] not exist"},
    {"auto_start_number", R"({"auto_start":1,"init_job_map":{"upstart":["a"]}})",
     "[auto_start] json type is not correct"},
    {"no_job_map", R"({"auto_start":"yes"})", "required key [init_job_map] not exist"},
    {"job_map_string", R"({"auto_start":"yes","init_job_map":"x"})", "[init_job_map] json type is not correct"},
    {"resource_string", R"({"auto_start":"yes","required_resource":"v","init_job_map":{"upstart":["a"]}})",
     "[required_resource] is not a json type object"},
    {"no_upstart", R"({"auto_start":"yes","init_job_map":{"sysv":["a"]}})", "required key [upstart] not exist"},
    {"upstart_empty", R"({"auto_start":"yes","init_job_map":{"upstart":[]}})", "[upstart] json array is empty"},
    {"volume_empty", R"({"auto_start":"yes","required_resource":{"volume":[]},"init_job_map":{"upstart":["a"]}})",
     "[volume] json array is empty"},
    {"sysv_string", R"({"auto_start":"yes","init_job_map":{"upstart":["a"],"sysv":"b"}})",
     "[sysv] json type is not correct"},
    {"display_null", R"({"auto_start":"yes","init_job_map":{"upstart":["a"]},"display_name":null})",
     "[display_name] json type is not correct"},
    // Rows are checked in table order: auto_start fails before upstart.
    {"order", R"({"init_job_map":{"upstart":[]}})", "required key [auto_start] not exist"},
};

SANDBOX_TEST(ServiceCfgValidate, FormsAndTheirMessages,
             [](Root &root) {
                 for (const FormCase &c : kForms) root.File(Level0(c.szName), c.szJson);
                 root.File(Level0("garbage"), "{not json");
             },
             [](const RunResult &r, Root &) {
                 // Each rejection is the row's message followed by the file's own line.
                 for (const FormCase &c : kForms) {
                     const std::string failed = "[" + Level0(c.szName) + "] CheckFromat failed";
                     auto it = std::find_if(r.logs.begin(), r.logs.end(),
                                            [&](const auto &rec) { return rec.text == failed; });
                     if (!c.szMessage) {
                         EXPECT_EQ(it, r.logs.end()) << c.szName;
                         continue;
                     }
                     ASSERT_NE(it, r.logs.end()) << c.szName << "\n" << r.Describe();
                     ASSERT_NE(it, r.logs.begin());
                     EXPECT_EQ(std::prev(it)->text, c.szMessage) << c.szName;
                 }
                 EXPECT_TRUE(r.HasLog("[" + Level0("garbage") + "] is not a json format file."));
                 EXPECT_TRUE(r.HasLog("Bad Parameters."));
             }) {
    for (const FormCase &c : kForms) {
        const std::string path = Level0(c.szName);
        BLIBCErrSet(0, "", 0);
        int result = BRENServiceCfgValidate(path.c_str());
        EXPECT_EQ(result, c.szMessage ? -1 : 0) << c.szName;
        if (c.szMessage) {
            EXPECT_EQ(BLIBCErrGet(), 0x4000) << c.szName;
        }
    }
    EXPECT_EQ(BRENServiceCfgValidate((kDefaultDir + "garbage.cfg").c_str()), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x4000);
    EXPECT_EQ(BRENServiceCfgValidate((kDefaultDir + "missing.cfg").c_str()), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0700);
    EXPECT_EQ(BRENServiceCfgValidate(nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

// --- Reading the effective configuration.

SANDBOX_TEST(ServiceCfgRead, HigherLevelsReplaceWholeMembers, [](Root &root) {
    root.File(Level0("svc"), R"({"auto_start":"yes","init_job_map":{"upstart":["u0"]},
        "required_resource":{"volume":["v0"],"share":["s0"]},"custom":["c0"],"display_name":"zero"})");
    root.File(kOverrideDir + "svc.cfg", R"({"required_resource":{"share":["s1"]},"display_name":"one"})");
    root.File(kRuntimeDir + "svc.cfg", R"({"display_name":"two","custom":["c2","c2","x",5]})");
}) {
    // Level 1's required_resource hides level 0's volume entirely.
    EXPECT_EQ(InfoGet("svc", SERVICE_INFO_VOLUME), Strings{});
    EXPECT_EQ(InfoGet("svc", SERVICE_INFO_SHARE), Strings{"s1"});
    EXPECT_EQ(InfoGet("svc", SERVICE_INFO_UPSTART), Strings{"u0"});
    // Duplicates and non-strings of the array are dropped.
    EXPECT_EQ(InfoGet("svc", SERVICE_INFO_CUSTOM), (Strings{"c2", "x"}));

    // Strings already in the list are not added again.
    List list;
    list.push("x");
    ASSERT_EQ(BRENServiceCfgConfigInfoGet("svc", SERVICE_INFO_CUSTOM, list.addr()), 0);
    EXPECT_EQ(list.items(), (Strings{"x", "c2"}));

    char buf[4];
    EXPECT_EQ(BRENServiceCfgStringValueGet("svc", "display_name", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "two");
    EXPECT_EQ(BRENServiceCfgStringValueGet("svc", "absent", buf, sizeof buf), 0);
    EXPECT_EQ(BRENServiceCfgStringValueGet("svc", "custom", buf, sizeof buf), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x4000);

    EXPECT_EQ(BRENServiceCfgConfigInfoGet("svc", 0x3, list.addr()), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BRENServiceCfgConfigInfoGet("nosuch", SERVICE_INFO_CUSTOM, list.addr()), -1);
}

SANDBOX_TEST(ServiceCfgRead, BrokenChangeFiles, [](Root &root) {
    root.File(Level0("arr"), kMinimal);
    root.File(kOverrideDir + "arr.cfg", R"(["not", "an", "object"])");
    root.File(Level0("junk"), kMinimal);
    root.File(kRuntimeDir + "junk.cfg", "{ unparsable");
    root.File(Level0("bad"), R"({"auto_start":"yes"})");
}) {
    // A change file that holds no object is dropped; the release applies.
    int key = 0;
    EXPECT_EQ(BRENServiceCfgServiceRunKeyGet("arr", &key), 0);
    EXPECT_EQ(key, SERVICE_RUNKEY_ENABLED);
    struct stat st;
    EXPECT_NE(::stat((kOverrideDir + "arr.cfg").c_str(), &st), 0);

    // One that does not parse changes nothing and is left alone.
    EXPECT_EQ(BRENServiceCfgServiceRunKeyGet("junk", &key), 0);
    EXPECT_EQ(::stat((kRuntimeDir + "junk.cfg").c_str(), &st), 0);

    // An invalid release file makes the service unusable.
    EXPECT_EQ(BRENServiceCfgRootObjectGet("bad"), nullptr);
    EXPECT_EQ(BRENServiceCfgRootObjectGet("missing"), nullptr);
}

struct RunKeyCase {
    const char *szService;
    const char *szMembers;  // added to the minimal file
    int result;
    int runKey;
    int enabled;
};

const RunKeyCase kRunKeys[] = {
    {"caps", R"("auto_start":"YES")", 0, SERVICE_RUNKEY_ENABLED, 1},
    {"paused", R"("auto_start":"Yes","pause":"yes")", 0, SERVICE_RUNKEY_PAUSED, 1},
    {"no", R"("auto_start":"no")", 0, SERVICE_RUNKEY_DISABLED, 0},
    {"pause", R"("auto_start":"pause")", 0, SERVICE_RUNKEY_PAUSED, 1},
    {"other", R"("auto_start":"maybe")", -1, 0, 0},
    {"pausenum", R"("auto_start":"yes","pause":1)", -1, 0, 0},
};

SANDBOX_TEST(ServiceCfgRead, RunKeysAndPackages, [](Root &root) {
    for (const RunKeyCase &c : kRunKeys)
        root.File(Level0(c.szService), std::string(R"({"init_job_map":{"upstart":["a"]},)") + c.szMembers + "}");
    root.File(Level0("pkg"), R"({"auto_start":"yes","init_job_map":{"upstart":["a"]},"is_package":"yes"})");
    root.File(Level0("pkgcap"), R"({"auto_start":"yes","init_job_map":{"upstart":["a"]},"is_package":"Yes"})");
}) {
    for (const RunKeyCase &c : kRunKeys) {
        int key = 0;
        EXPECT_EQ(BRENServiceCfgServiceRunKeyGet(c.szService, &key), c.result) << c.szService;
        if (c.result == 0) {
            EXPECT_EQ(key, c.runKey) << c.szService;
        }
        EXPECT_EQ(BRENServiceIsEnabled(c.szService), c.enabled) << c.szService;
    }
    EXPECT_EQ(BRENServiceIsPackage("pkg"), 1);
    EXPECT_EQ(BRENServiceIsPackage("pkgcap"), 0);
    EXPECT_EQ(BRENServiceIsPackage("caps"), 0);
    EXPECT_EQ(BRENServiceIsPackage(nullptr), 0);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

// --- Writing one level.

json_object *ReadJson(const std::string &path) { return json_object_from_file(path.c_str()); }

std::string Compact(const std::string &path) {
    json_object *obj = ReadJson(path);
    std::string text = obj ? json_object_to_json_string_ext(obj, JSON_C_TO_STRING_PLAIN) : "(none)";
    json_object_put(obj);
    return text;
}

SANDBOX_TEST(ServiceCfgSet, CustomOnMissingRuntimeFolder, [](Root &root) {
    root.File(Level0("svc"), R"({"auto_start":"yes","init_job_map":{"upstart":["a"]},"custom":["c0"]})");
}) {
    const std::string runtime = kRuntimeDir + "svc.cfg";
    // An empty list removes the key, and the file comes into being.
    ASSERT_EQ(BRENServiceCfgConfigInfoSet("svc", SERVICE_INFO_CUSTOM, nullptr), 0);
    EXPECT_EQ(Compact(runtime), "{}");
    struct stat st;
    ASSERT_EQ(::stat(runtime.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(InfoGet("svc", SERVICE_INFO_CUSTOM), Strings{"c0"});

    List list;
    list.push("b");
    list.push("a");
    ASSERT_EQ(BRENServiceCfgConfigInfoSet("svc", SERVICE_INFO_CUSTOM, list.get()), 0);
    EXPECT_EQ(Compact(runtime), R"({"custom":["b","a"]})");
    EXPECT_EQ(InfoGet("svc", SERVICE_INFO_CUSTOM), (Strings{"b", "a"}));
    // Only the run-time level was written, and no temporary file is left.
    EXPECT_NE(::stat((kOverrideDir + "svc.cfg").c_str(), &st), 0);
    EXPECT_EQ(Compact(Level0("svc")), R"({"auto_start":"yes","init_job_map":{"upstart":["a"]},"custom":["c0"]})");
    int files = 0;
    if (DIR *dir = ::opendir(kRuntimeDir.c_str())) {
        while (dirent *e = ::readdir(dir)) files += e->d_name[0] != '.';
        ::closedir(dir);
    }
    EXPECT_EQ(files, 1);

    EXPECT_EQ(BRENServiceCfgConfigInfoSet("svc", 0x200, list.get()), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

SANDBOX_TEST(ServiceCfgSet, ParentReplacedAndOwnLevelOnly, [](Root &root) {
    root.File(Level0("svc"), R"({"auto_start":"yes","init_job_map":{"upstart":["a"]},
        "required_resource":{"volume":["v0"],"share":["s0"]}})");
    root.File(kOverrideDir + "svc.cfg", R"({"required_resource":"oops","display_name":"keep"})");
    root.File(Level0("other"), kMinimal);
}) {
    List list;
    list.push("v1");
    ASSERT_EQ(BRENServiceCfgConfigInfoSet("svc", SERVICE_INFO_VOLUME, list.get()), 0);
    EXPECT_EQ(Compact(kOverrideDir + "svc.cfg"), R"({"required_resource":{"volume":["v1"]},"display_name":"keep"})");

    // The change file holds the item alone, never the release's values.
    ASSERT_EQ(BRENServiceCfgConfigInfoSet("other", SERVICE_INFO_REQUIRED_SERVICE, list.get()), 0);
    EXPECT_EQ(Compact(kOverrideDir + "other.cfg"), R"({"required_brenservice":["v1"]})");
    EXPECT_EQ(InfoGet("other", SERVICE_INFO_UPSTART), Strings{"job"});
}

TEST(ServiceCfgWrite, BadArguments) {
    json_object *obj = json_object_new_object();
    EXPECT_EQ(BRENServiceCfgObjectWrite(nullptr, obj), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BRENServiceCfgObjectWrite("x", nullptr), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    json_object_put(obj);

    char path[64];
    EXPECT_EQ(BRENServiceCfgConfigPathGet(3, "s", path, sizeof path), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BRENServiceCfgConfigPathGet(SERVICE_CFG_LEVEL_RUNTIME, "s", path, 0), -1);
    ASSERT_EQ(BRENServiceCfgConfigPathGet(SERVICE_CFG_LEVEL_RUNTIME, "s", path, sizeof path), 0);
    EXPECT_STREQ(path, "/run/brenservice/service/s.cfg");
    // A path that does not fit is refused rather than cut.
    EXPECT_EQ(BRENServiceCfgConfigPathGet(SERVICE_CFG_LEVEL_DEFAULT, "s", path, 20), -1);
}

TEST(ServiceCfgMerge, TopLevelOnly) {
    json_object *dst = json_tokener_parse(R"({"a":{"x":1,"y":2},"b":1})");
    json_object *src = json_tokener_parse(R"({"a":{"x":3},"c":[1]})");
    BRENServiceCfgObjectMerge(src, dst);
    EXPECT_STREQ(json_object_to_json_string_ext(dst, JSON_C_TO_STRING_PLAIN), R"({"a":{"x":3},"b":1,"c":[1]})");
    json_object *array = json_tokener_parse("[1]");
    BRENServiceCfgObjectMerge(array, dst);
    BRENServiceCfgObjectMerge(src, array);
    EXPECT_STREQ(json_object_to_json_string_ext(array, JSON_C_TO_STRING_PLAIN), "[1]");
    json_object_put(array);
    json_object_put(src);
    json_object_put(dst);
}

// --- Enumeration.

SANDBOX_TEST(ServiceEnum, ValidNamesAndInvalidMovedAside,
             [](Root &root) {
                 root.File(Level0("a"), kMinimal);
                 root.File(Level0("b"), R"({"auto_start":"yes","init_job_map":{"upstart":[]}})");
                 root.File(kDefaultDir + "c.conf", "{");
                 root.File(Level0("d"), kMinimal);
                 root.Directory(kDefaultDir + "e.cfg");
                 root.File(kDefaultDir + ".cfg", kMinimal);  // ends in ".cfg" too
             },
             [](const RunResult &, Root &root) {
                 const auto error = root.Lstat(kDefaultDir + "error");
                 ASSERT_TRUE(error.has_value());
                 EXPECT_EQ(error->st_mode & 07777, 0755u);
                 EXPECT_FALSE(root.Exists(Level0("b")));
                 EXPECT_TRUE(root.Exists(kDefaultDir + "error/b.cfg"));
                 EXPECT_TRUE(root.Exists(kDefaultDir + "c.conf"));
                 EXPECT_TRUE(root.Exists(kDefaultDir + "e.cfg"));
                 EXPECT_EQ(root.List(kDefaultDir + "error"), Strings{"b.cfg"});
             }) {
    umask(0);  // the error folder's mode is the library's own
    List names;
    ASSERT_EQ(BRENServiceEnum(names.addr()), 0);
    Strings got = names.items();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Strings{"", "a", "d"}));

    // A second pass no longer meets the invalid file.
    List paths;
    ASSERT_EQ(BRENServiceCfgEnum(paths.addr()), 0);
    got = paths.items();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Strings{kDefaultDir + ".cfg", Level0("a"), Level0("d")}));
}

}  // namespace
