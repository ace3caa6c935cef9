// PCIe adapter cards that carry M.2 sockets (and, on one card, a network
// port): which card, if any, carries a device.
#pragma once

#include <cstdint>

enum : int {
    BREN_M2_CARD_KVC210 = 0,
    BREN_M2_CARD_KVC220 = 1,
    BREN_M2_CARD_KVX3T = 2,
    BREN_M2_CARD_KVC230 = 3,
    BREN_M2_CARD_ONBOARD = 4,  // the device is on no card
    BREN_M2_CARD_UNKNOWN = 5,  // bad argument or a device of another kind
};

// The subsystem vendor id of the maker's own cards.
#define BREN_PCI_VENDOR_ID "0xb4e5"

// The id of the card that carries szDevice ("/dev/sata1", "nvme0n1p1",
// "eth2"): 0 to 3, 4 when none does, 5 for NULL or a name that contains none
// of "nvc", "sata", "nvme" and "eth".
int BRENM2AdapterCardGet(const char *szDevice);
// The id of the first card whose switch is the PCI device at szPciPath (a
// sysfs directory), 4 when none, 5 for NULL.
int BRENM2AdapterCardGetByPciPath(const char *szPciPath);
// The model name of ids 0 to 4, else NULL.
const char *BRENM2AdapterCardModelGet(int id);
