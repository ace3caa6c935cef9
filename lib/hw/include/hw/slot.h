// The machine model "/var/run/model.dtb" (a flattened device tree): the
// reader, the accessors every slot reader uses, the list of top-level nodes,
// and the PCIe-slot, system-slot and USB-slot tests.
#pragma once

#include <cstdint>

#include "core/list.h"

#define BREN_MODEL_DTB "/var/run/model.dtb"

// Reads a device-tree file whole ("-" is standard input) into a malloc'd
// buffer; NULL after a message on standard error when the file cannot be
// read, an allocation fails, or it is not a well-formed device tree.
char *utilfdt_read(const char *filename);

// Accessors.  0 on success; -1 for bad arguments, a read failure or a
// buffer not longer than the text; the property readers give -2 (nothing
// logged) when the node has no such property.
int BRENFdtNameGet(char *szBuf, int cbBuf, const void *pFdt, int offset);
int BRENFdtSlotNumGet(int32_t *pNum, const char *szNodeName);
int BRENFdtPropStrGet(char *szBuf, int cbBuf, const void *pFdt, int offset, const char *szProp);
int BRENFdtPropU32Get(int32_t *pValue, int index, const void *pFdt, int offset, const char *szProp);

// Pushes every top-level node name of the model onto *ppList (allocated
// when NULL), in tree order.  0 or -1.
int BRENFdtNodeList(SzList **ppList);

// 1 when szDevice's PCIe path lies under a "pcie_slot" root, else 0.
int BRENIsPcieSlot(const char *szDevice);
// As BRENIsPcieSlot; on 1 szSuffix (4096 zeroed bytes from the caller)
// gets the path after the root and one separator.
int BRENIsDevOnPcieSlot(const char *szDevice, char *szSuffix);
// 1 with the number of the device's "pcie_slot", else 0.
int BRENPcieIndexGet(const char *szDevice, int32_t *pNum);
// 1 when the PCIe path lies under the "ahci" root of a "system_slot".
int BRENIsSystemSlot(const char *szDevice);
// Number of "system_slot" nodes, or -1.
int BRENSystemSlotCountGet();

struct USB_SLOT {
    int32_t slotNum;
    char szUsb2Port[32];
    char szUsb3Port[32];
    USB_SLOT *pNext;
};

// Appends every "usb_slot" of the model to *ppList in tree order.  0 or
// -1; the list stays with the caller either way (BRENUsbSlotListFree).
int BRENUsbModelSpecGet(USB_SLOT **ppList);
void BRENUsbSlotListFree(USB_SLOT *pList);
// The USB slot of szDevice copied into *pSlot (pNext NULL).  0 or -1.
int BRENUsbSlotInfoGet(const char *szDevice, USB_SLOT *pSlot);
// The slot number minus 1, or -1.
int BRENUsbDevIndexGet(const char *szDevice);

// 1 with form_factor of the block information in szBuf (32 bytes), else 0.
int BRENBlockFormFactorGet(const char *szDevice, char *szBuf);
