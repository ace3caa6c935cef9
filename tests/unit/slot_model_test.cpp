#include <gtest/gtest.h>
#include <libfdt.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/list.h"
#include "hw/slot.h"
#include "model_fixture.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

const char kAccessorDts[] = R"(/dts-v1/;
/ {
	abcdefghijklmnopqrstuvwxyz01234 {
		text31 = "abcdefghijklmnopqrstuvwxyz01234";
		text32 = "abcdefghijklmnopqrstuvwxyz012345";
		cells = <7 0xfffffffe>;
	};
	abcdefghijklmnopqrstuvwxyz012345 {
	};
};
)";

// The blob with its header's version and last compatible version replaced.
std::string HeaderVersionsSet(std::string blob, uint32_t version, uint32_t lastComp) {
    fdt_set_version(blob.data(), version);
    fdt_set_last_comp_version(blob.data(), lastComp);
    return blob;
}

int Node(const std::string &blob, const char *szPath) { return fdt_path_offset(blob.data(), szPath); }

void ModelDisks(Root &root) {
    root.File("/var/run/model.dtb", hwa::FixtureModel());
    hwa::Disk(root, "sata5", "pciepath=\"0000:00:01.0/0000:02:00.0/0000:03:00.0\"\nusb_path=\"2-2.1\"\n");
    hwa::Disk(root, "nvme0n1", "pciepath=\"0000:00:1c.0\"\nform_factor=\"M.2 2280\"\n");
    hwa::Disk(root, "sata1", "pciepath=\"0000:00:12.0\"\nusb_path=\"1-1.3\"\n");
    hwa::Disk(root, "sata6", "ata_port_no=\"1\"\n");
    hwa::Disk(root, "sata7", "pciepath=\"0000:00:17.0\"\n");
    hwa::Disk(root, "usb1", "usb_path=\"9-9\"\n");
}

}  // namespace

TEST(SlotModel, Accessors) {
    const std::string blob = hwa::CompileDts(kAccessorDts);
    const void *fdt = blob.data();
    const int n31 = Node(blob, "/abcdefghijklmnopqrstuvwxyz01234");
    const int n32 = Node(blob, "/abcdefghijklmnopqrstuvwxyz012345");
    ASSERT_GE(n31, 0);
    ASSERT_GE(n32, 0);

    char szName[32];
    EXPECT_EQ(BRENFdtNameGet(szName, sizeof szName, fdt, n31), 0);
    EXPECT_STREQ(szName, "abcdefghijklmnopqrstuvwxyz01234");
    EXPECT_EQ(BRENFdtNameGet(szName, sizeof szName, fdt, n32), -1);
    EXPECT_EQ(BRENFdtNameGet(nullptr, sizeof szName, fdt, n31), -1);

    char szText[32];
    EXPECT_EQ(BRENFdtPropStrGet(szText, sizeof szText, fdt, n31, "text31"), 0);
    EXPECT_STREQ(szText, "abcdefghijklmnopqrstuvwxyz01234");
    EXPECT_EQ(BRENFdtPropStrGet(szText, sizeof szText, fdt, n31, "text32"), -1);
    EXPECT_EQ(BRENFdtPropStrGet(szText, sizeof szText, fdt, n31, "absent"), -2);
    EXPECT_EQ(BRENFdtPropStrGet(szText, sizeof szText, fdt, n31, nullptr), -1);

    struct U32Case {
        const char *prop;
        int index;
        int ret;
        int32_t value;
    } u32Cases[] = {
        {"cells", 0, 0, 7}, {"cells", 1, 0, -2}, {"cells", 2, -1, 0}, {"cells", -1, -1, 0}, {"absent", 0, -2, 0},
    };
    for (const U32Case &c : u32Cases) {
        int32_t value = 12345;
        EXPECT_EQ(BRENFdtPropU32Get(&value, c.index, fdt, n31, c.prop), c.ret) << c.prop << "[" << c.index << "]";
        EXPECT_EQ(value, c.ret == 0 ? c.value : 12345) << c.prop << "[" << c.index << "]";
    }

    struct NumCase {
        const char *name;
        int ret;
        int32_t num;
    } numCases[] = {
        {"internal_slot@1", 0, 1},   {"internal_slot@0x2", 0, 2}, {"pmp_slot@012", 0, 10},
        {"internal_slot@0", -1, 0},  {"internal_slot", -1, 0},    {"internal_slot@x", -1, 0},
        {"slot@99999999999999999999", -1, 0}, {"slot@0x100000000", -1, 0},
    };
    for (const NumCase &c : numCases) {
        int32_t num = -99;
        EXPECT_EQ(BRENFdtSlotNumGet(&num, c.name), c.ret) << c.name;
        if (c.ret == 0) {
            EXPECT_EQ(num, c.num) << c.name;
        }
    }
}

// Trees whose property length fields point outside the structure block:
// libfdt's whole-blob check passes the first (one length reads as -1) and
// never returns on the second (a length that steps back onto its own tag).
// A file that cannot be read fails the test that asked for it: an empty
// text would pass for a tree the reader refused.
std::string CorpusModel(const char *szName) {
    const std::string path = std::string(BREN_TEST_SOURCE_DIR) + "/../fuzz/corpus/model_dtb/" + szName;
    std::ifstream in(path, std::ios::binary);
    std::string blob(std::istreambuf_iterator<char>(in), {});
    if (blob.empty()) ADD_FAILURE() << "cannot read " << path;
    return blob;
}

// The accessors refuse a property of negative length even in a tree that
// reached them without the reader.
TEST(SlotModel, PropertyOfNegativeLengthIsRefused) {
    const std::string blob = CorpusModel("property-length-minus-one.dtb");
    ASSERT_FALSE(blob.empty());
    const void *p = blob.data();
    const int node = fdt_path_offset(p, "/abcdefghijklmnopqrstuvwxyz0123456789");
    ASSERT_GE(node, 0);
    char szText[4096];
    int32_t value = 12345;
    EXPECT_EQ(BRENFdtPropStrGet(szText, sizeof szText, p, node, "empty"), -1);
    EXPECT_EQ(BRENFdtPropU32Get(&value, 0, p, node, "empty"), -1);
    EXPECT_EQ(value, 12345);
    EXPECT_EQ(BRENFdtPropU32Get(&value, 0, p, node, "cells"), 0);
}

TEST(SlotModel, ReaderRefusesWhatIsNoTree) {
    const std::string dir = std::string(BREN_TEST_BINARY_DIR) + "/hwa-reader-" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    const std::string blob = hwa::CompileDts(kAccessorDts);
    const struct {
        const char *name;
        std::string content;
        bool ok;
    } cases[] = {
        {"good.dtb", blob, true},
        {"truncated.dtb", blob.substr(0, blob.size() / 2), false},
        {"text.dtb", std::string(3000, 'x'), false},
        {"empty.dtb", "", false},
        // Header versions the walkers were never meant for: the whole-blob
        // check itself must not be reached with them.
        {"version5.dtb", HeaderVersionsSet(blob, 5, 0), false},
        {"version3.dtb", HeaderVersionsSet(blob, 3, 0), false},
        {"version15.dtb", HeaderVersionsSet(blob, 15, 15), false},
        {"lastcomp18.dtb", HeaderVersionsSet(blob, 18, 18), false},
        {"version16.dtb", HeaderVersionsSet(blob, 16, 16), true},
        {"length-minus-one.dtb", CorpusModel("property-length-minus-one.dtb"), false},
        {"length-loops.dtb", CorpusModel("property-length-loops.dtb"), false},
    };
    // A reader that never returns fails the test instead of blocking it.
    ::alarm(30);
    for (const auto &c : cases) {
        const std::string path = dir + "/" + c.name;
        std::ofstream(path, std::ios::binary) << c.content;
        char *p = utilfdt_read(path.c_str());
        EXPECT_EQ(p != nullptr, c.ok) << c.name;
        if (p) {
            EXPECT_EQ(std::string(p, c.content.size()), c.content);
        }
        std::free(p);
    }
    ::alarm(0);
    EXPECT_EQ(utilfdt_read((dir + "/missing.dtb").c_str()), nullptr);
    ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

SANDBOX_TEST(SlotModel, PcieSystemAndNodeList, ModelDisks) {
    struct Case {
        const char *device;
        int onPcie;
        const char *suffix;
        int32_t index;
        int system;
    } cases[] = {
        {"sata5", 1, "0000:02:00.0/0000:03:00.0", 1, 0},
        {"/dev/nvme0n1", 1, "", 2, 0},
        {"sata1", 0, "", 0, 0},
        {"sata6", 0, "", 0, 0},
        {"sata7", 0, "", 0, 1},
        {nullptr, 0, "", 0, 0},
    };
    for (const Case &c : cases) {
        const char *what = c.device ? c.device : "(null)";
        EXPECT_EQ(BRENIsPcieSlot(c.device), c.onPcie) << what;
        char szSuffix[4096] = {};
        EXPECT_EQ(BRENIsDevOnPcieSlot(c.device, szSuffix), c.onPcie) << what;
        EXPECT_STREQ(szSuffix, c.suffix) << what;
        int32_t index = 0;
        EXPECT_EQ(BRENPcieIndexGet(c.device, &index), c.onPcie) << what;
        EXPECT_EQ(index, c.index) << what;
        EXPECT_EQ(BRENIsSystemSlot(c.device), c.system) << what;
    }
    EXPECT_EQ(BRENSystemSlotCountGet(), 1);

    SzList *pList = nullptr;
    ASSERT_EQ(BRENFdtNodeList(&pList), 0);
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->nItem, 14);
    EXPECT_STREQ(BLIBCSzListGet(pList, 0), "internal_slot@1");
    EXPECT_STREQ(BLIBCSzListGet(pList, 11), "KVC-210");
    EXPECT_STREQ(BLIBCSzListGet(pList, 13), "unrelated_node");
    BLIBCSzListFree(pList);
    EXPECT_EQ(BRENFdtNodeList(nullptr), -1);

    char szForm[32] = {};
    EXPECT_EQ(BRENBlockFormFactorGet("nvme0n1", szForm), 1);
    EXPECT_STREQ(szForm, "M.2 2280");
    EXPECT_EQ(BRENBlockFormFactorGet("sata1", szForm), 0);
}

SANDBOX_TEST(SlotModel, UsbSlots, ModelDisks) {
    USB_SLOT *pList = nullptr;
    ASSERT_EQ(BRENUsbModelSpecGet(&pList), 0);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->slotNum, 1);
    EXPECT_STREQ(pList->szUsb2Port, "1-1");
    EXPECT_STREQ(pList->szUsb3Port, "2-1");
    ASSERT_NE(pList->pNext, nullptr);
    EXPECT_EQ(pList->pNext->slotNum, 2);
    EXPECT_STREQ(pList->pNext->szUsb2Port, "");
    EXPECT_STREQ(pList->pNext->szUsb3Port, "2-2");
    EXPECT_EQ(pList->pNext->pNext, nullptr);
    BRENUsbSlotListFree(pList);

    struct Case {
        const char *device;
        int index;
    } cases[] = {
        {"sata1", 0},  // 1-1.3 under the USB 2 port of slot 1
        {"sata5", 1},  // 2-2.1 under the USB 3 port of slot 2
        // Slot 2 has no USB 2 port: its empty path takes every device.
        {"usb1", 1},
        {"sata6", 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BRENUsbDevIndexGet(c.device), c.index) << c.device;
    }
    USB_SLOT slot{};
    ASSERT_EQ(BRENUsbSlotInfoGet("sata5", &slot), 0);
    EXPECT_EQ(slot.slotNum, 2);
    EXPECT_EQ(slot.pNext, nullptr);
    EXPECT_EQ(BRENUsbSlotInfoGet(nullptr, &slot), -1);
    EXPECT_EQ(BRENUsbModelSpecGet(nullptr), -1);
}

SANDBOX_TEST(SlotModel, BrokenModels, [](Root &root) {
    hwa::Disk(root, "sata5", "pciepath=\"0000:00:01.0/0000:02:00.0\"\nusb_path=\"1-1\"\n");
    root.File("/var/run/model.dtb", hwa::CompileDts(R"(/dts-v1/;
/ {
	pcie_slot@1 {
	};
	pcie_slot@2 {
		pcie_root = "0000:00:01.0";
	};
	usb_slot@0 {
	};
	system_slot@1 {
		ahci {
		};
	};
};
)"));
}, [](const RunResult &r, Root &) {
    // The PCIe slot reader logs the same words: only the system slot's own line counts.
    bool seen = false;
    for (const auto &rec : r.logs) {
        seen = seen || (rec.text == "Fail to get fdt property of pcie_root" &&
                        rec.message.find("bren_is_system_slot.cpp:") != std::string::npos);
    }
    EXPECT_TRUE(seen) << r.Describe();
}) {
    // A pcie_slot without its root ends the test, even though a later one matches.
    EXPECT_EQ(BRENIsPcieSlot("sata5"), 0);
    // So does a system slot's controller without one.
    EXPECT_EQ(BRENIsSystemSlot("sata5"), 0);
    USB_SLOT *pList = nullptr;
    EXPECT_EQ(BRENUsbModelSpecGet(&pList), -1);
    EXPECT_EQ(pList, nullptr);
    EXPECT_EQ(BRENUsbDevIndexGet("sata5"), -1);

    ASSERT_EQ(unlink("/var/run/model.dtb"), 0);
    EXPECT_EQ(BRENSystemSlotCountGet(), -1);
    SzList *pNodes = nullptr;
    EXPECT_EQ(BRENFdtNodeList(&pNodes), -1);
    BLIBCSzListFree(pNodes);
    EXPECT_EQ(BRENIsSystemSlot("sata5"), 0);
}

SANDBOX_TEST(SlotModel, DamagedModelIsNoModel, [](Root &root) {
    hwa::Disk(root, "sata5", "pciepath=\"0000:00:01.0/0000:02:00.0\"\nusb_path=\"1-1\"\n");
    root.File("/var/run/model.dtb", hwa::FixtureModel());
}) {
    std::string blob = hwa::ReadAllFile("/var/run/model.dtb");
    ASSERT_GT(blob.size(), 200u);
    // Tag and length words of the structure block overwritten, then the file
    // cut short: neither may be walked.
    std::string damaged = blob;
    const uint32_t structOff = fdt_off_dt_struct(blob.data());
    for (size_t i = structOff + 8; i < structOff + 72 && i < damaged.size(); ++i) damaged[i] = '\xff';
    for (const std::string &content : {damaged, blob.substr(0, blob.size() - 16)}) {
        std::ofstream("/var/run/model.dtb", std::ios::binary | std::ios::trunc) << content;
        EXPECT_EQ(BRENIsPcieSlot("sata5"), 0);
        EXPECT_EQ(BRENSystemSlotCountGet(), -1);
        SzList *pNodes = nullptr;
        EXPECT_EQ(BRENFdtNodeList(&pNodes), -1);
        BLIBCSzListFree(pNodes);
        USB_SLOT *pUsb = nullptr;
        EXPECT_EQ(BRENUsbModelSpecGet(&pUsb), -1);
        BRENUsbSlotListFree(pUsb);
    }
}
