// Shared by the SATA slot files.
#pragma once

#include <functional>

#include "hw/sata.h"

namespace bren::sata {

// The helpers below log under the source file and line of the public
// function that called them (the defaults), as if it had logged itself.

// The device's facts from its block information, with the defaults of the
// absent keys.
void BlockInfoRead(const char *szDevice, SATA_BLOCK_INFO *pInfo);

// A controller child name of the driver table: "ahci", "ahci_rtk",
// "ahci_mvebu" or "mv14xx".
bool IsDriver(const char *szDriver);

// Fills pSlot from a controller child named szDriver (IsDriver).
void SlotFill(const void *pFdt, int child, const char *szDriver, SATA_SLOT *pSlot,
              const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// The M.2 socket of a device under a PCIe expansion slot (szSuffix: its
// path after the slot's root), malloc'd, or NULL.
SATA_SLOT *M2SlotGet(const char *szDevice, const SATA_BLOCK_INFO &info, const char *szSuffix,
                     const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// Moves an external-connector slot to the expansion-unit bay that holds the
// device; 0 (the slot unchanged when no bay matches) or -1.
int EunitRefine(const char *szDevice, const SATA_BLOCK_INFO &info, SATA_SLOT *pSlot,
                const char *szFile = __builtin_FILE(), int line = __builtin_LINE());

// The walks of the model tree, on a tree already read: the slot list of
// BRENSataModelSpecGet and of BRENSataExternalPortSlotListGet (each in its
// public function's file), M2SlotGet under the card's model node (szModel),
// and EunitRefine with the device's `unique` value read by uniqueGet when
// a unit's node first asks for it.
int ModelSlotsOf(const void *pFdt, SATA_SPEC *pSpec);
int ExternalPortSlotsOf(const void *pFdt, SATA_SLOT **ppList, int32_t port);
SATA_SLOT *M2SlotOf(const void *pFdt, const char *szModel, const SATA_BLOCK_INFO &info, const char *szSuffix,
                    const char *szFile = __builtin_FILE(), int line = __builtin_LINE());
int EunitBayOf(const void *pFdt, const SATA_BLOCK_INFO &info, SATA_SLOT *pSlot,
               const std::function<int(char *szBuf, int cbBuf)> &uniqueGet, const char *szFile = __builtin_FILE(),
               int line = __builtin_LINE());

}  // namespace bren::sata
