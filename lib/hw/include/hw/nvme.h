// NVMe devices: identity and health from the raw pages of the system's nvme
// tool, and the slot of the machine's device-tree model that holds a drive.
#pragma once

#include <cstdint>

#define BREN_NVME_TOOL "/usr/sbin/nvme"
#define BREN_PCI_VENDOR_IDS "/usr/bren/etc.defaults/pci_vendor_ids.conf"
#define BREN_NVME_ID_CTRL_SIZE 4096
#define BREN_NVME_SMART_LOG_SIZE 512

// Port types of a slot's "port_type".
enum : int {
    BREN_NVME_PORT_UNKNOWN = 0,
    BREN_NVME_PORT_INVALID = 1,
    BREN_NVME_PORT_INTERNAL = 2,
    BREN_NVME_PORT_SSDCACHE = 3,
};
// Slot kinds.
enum : int {
    BREN_NVME_SLOT_ADAPTER_CARD = 1,
    BREN_NVME_SLOT_ONBOARD = 2,
    BREN_NVME_SLOT_U2_BAY = 3,
};

struct NVME_SLOT {
    char szLocation[32];  // pcie_root, or pcie_postfix on an adapter card
    int32_t slot;
    int32_t portType;
    int32_t kind;
    NVME_SLOT *pNext;
};

struct NVME_SPEC {
    int32_t count;
    NVME_SLOT *pSlot;
};

int BRENNVMeCheckSupportNVMeSSD(const char *szDevice);
int BRENNVMeCmdRawBinaryGet(const char *szDevice, const char *szCommand, void *pBuf, int cbBuf);
int BRENNVMeIdentifyCtrlGet(const char *szDevice, unsigned char *pBuf);
int BRENNVMeFirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial);
int BRENNVMeDiskModelGet(const char *szDevice, char *szBuf, int cbBuf);
int BRENNVMeDiskVendorGet(const char *szDevice, char *szBuf, int cbBuf);
int BRENNVMeTemperatureGet(const char *szDevice);
int BRENNVMeDevNameGet(const char *szPath, char *szBuf, int cbBuf);
int BRENNVMeDevPrefixAdd(const char *szDevice, char *szBuf, int cbBuf);
int BRENNVMeModelSpecGet(NVME_SPEC *pSpec, const char *szDevice);
// Releases the slots of a list built by BRENNVMeModelSpecGet.
void BRENNVMeSlotListFree(NVME_SLOT *pSlot);
int BRENNVMeSlotInfoGet(const char *szPath, NVME_SLOT *pSlot);
int BRENNVMeDevPortCheck(const char *szPath);
int BRENNVMeDevIsU2Slot(const char *szPath);
int BRENNVMeDevLocGet(const char *szPath, int32_t *pPcieSlot, int32_t *pSlot);
