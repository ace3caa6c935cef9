// SATA slots: which internal bay, external connector (and expansion-unit bay
// behind it), system slot or M.2 SATA socket of an adapter card holds a
// SATA disk, matched from its block information against the machine model.
#pragma once

#include <cstdint>

struct SATA_BLOCK_INFO {
    char szPciePath[4096];  // pciepath; all zero when absent
    int32_t ataPortNo;      // ata_port_no; -1 when absent
    int32_t phy;            // phy; -1 when absent
    int32_t isBrenPmp;      // is_bren_pmp; 0 when absent
    int32_t pmpLink;        // pmp_link; -1 when absent
    int32_t emid;           // EMID; -1 when absent
};

enum : int32_t {
    BREN_SATA_SLOT_INTERNAL = 1,
    BREN_SATA_SLOT_ESATA = 2,
    BREN_SATA_SLOT_EUNIT = 3,   // a bay of an expansion unit behind a port multiplier
    BREN_SATA_SLOT_SYSTEM = 4,
    BREN_SATA_SLOT_M2 = 5,      // an M.2 SATA socket on an adapter card
};

struct SATA_SLOT {
    int32_t slotNum;
    char szPcieRoot[32];    // the AHCI controller's root; an M.2 socket's device path
    int32_t ataPort;
    char szMv14xxRoot[32];
    int32_t phy;
    int32_t kind;           // BREN_SATA_SLOT_*; 0 in the lists of one external port
    SATA_SLOT *pNext;
};

struct SATA_SPEC {
    int32_t count;
    SATA_SLOT *pHead;
};

// Every SATA slot of the model, in tree order.  0, or -1 (*pSpec is then
// left empty).  Release with BRENSataSlotListFree(pSpec->pHead).
int BRENSataModelSpecGet(SATA_SPEC *pSpec);
void BRENSataSlotListFree(SATA_SLOT *pList);
// The slot of szDevice (a name containing "sata"), pNext NULL.  0 or -1.
int BRENSataSlotInfoGet(const char *szDevice, SATA_SLOT *pSlot);
// Slot number minus 1, or -1.
int BRENSataDevIndexGet(const char *szDevice);
// The slot kind, or 0 when no slot is found.
int BRENSataDevPortCheck(const char *szDevice);
// 1 when szDevice is a SATA device under a PCIe expansion slot, else 0.
int BRENSataDevIsM2Card(const char *szDevice);
// The PCIe expansion slot's number (left alone when on none) and the M.2
// socket's number.  0 or -1.
int BRENM2SataDevLocGet(const char *szDevice, int32_t *pPcieSlot, int32_t *pSlot);
// The block-information value unique: the model of the expansion unit that
// holds the disk.  0 or -1.
int BRENSataDevUniqueGet(const char *szDevice, char *szBuf, int cbBuf);
// 0 when a slot of pList has pSlot's controller root and ATA port, else -1.
int BRENSataSlotListFind(const SATA_SLOT *pList, const SATA_SLOT *pSlot);
// Appends to *ppList one slot per "ahci" child of the external connector
// numbered port (root and ATA port filled).  0 when one was listed, else -1.
int BRENSataExternalPortSlotListGet(SATA_SLOT **ppList, int32_t port);
