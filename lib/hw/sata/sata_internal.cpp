#include "sata/sata_internal.h"

#include <cstdlib>
#include <cstring>

#include "slot/bren_slot_internal.h"
#include <syslog.h>

#include "core/log.h"
#include "hw/block.h"
#include "hw/m2_card.h"
#include "hw/slot.h"

namespace bren::sata {

namespace {

#define CALLER_LOG(fmt, ...) syslog(LOG_ERR, "%s:%d " fmt, szFile, line __VA_OPT__(, ) __VA_ARGS__)

// The expansion-unit models whose bays are wired through further port
// multipliers: the three of the 3xxx family and the first four of the 9705
// family.  A disk's `unique` holds the bare model name.
constexpr const char *kEunitModels[7] = {"Gannet", "Heron", "Petrel", "Curlew", "Egret", "Ibis", "Nightjar"};

bool IsEunitModel(const char *szName) {
    for (const char *szModel : kEunitModels) {
        if (std::strcmp(szName, szModel) == 0) return true;
    }
    return false;
}

int32_t IntKey(const char *szDevice, const char *szKey, int32_t absent) {
    char szValue[32];
    if (BRENBlockInfoGet(szKey, szValue, sizeof szValue, szDevice) < 0) return absent;
    char *szEnd = nullptr;
    const long value = std::strtol(szValue, &szEnd, 10);
    if (szEnd == szValue || value < INT32_MIN || value > INT32_MAX) return absent;
    return static_cast<int32_t>(value);
}

void StrField(char *szBuf, int cbBuf, const void *pFdt, int node, const char *szProp, const char *szFile,
              int line) {
    if (BRENFdtPropStrGet(szBuf, cbBuf, pFdt, node, szProp) != 0) {
        CALLER_LOG("Fail to get fdt property of %s", szProp);
        szBuf[0] = '\0';
    }
}

void U32Field(int32_t *pValue, const void *pFdt, int node, const char *szProp, const char *szFile, int line) {
    if (BRENFdtPropU32Get(pValue, 0, pFdt, node, szProp) != 0) {
        CALLER_LOG("Fail to get fdt property of %s", szProp);
        *pValue = 0;
    }
}

}  // namespace

void BlockInfoRead(const char *szDevice, SATA_BLOCK_INFO *pInfo) {
    std::memset(pInfo, 0, sizeof *pInfo);
    if (BRENBlockInfoGet("pciepath", pInfo->szPciePath, sizeof pInfo->szPciePath, szDevice) < 0) {
        std::memset(pInfo->szPciePath, 0, sizeof pInfo->szPciePath);
    }
    pInfo->ataPortNo = IntKey(szDevice, "ata_port_no", -1);
    pInfo->phy = IntKey(szDevice, "phy", -1);
    pInfo->isBrenPmp = IntKey(szDevice, "is_bren_pmp", 0);
    pInfo->pmpLink = IntKey(szDevice, "pmp_link", -1);
    pInfo->emid = IntKey(szDevice, "EMID", -1);
}

bool IsDriver(const char *szDriver) {
    return std::strcmp(szDriver, "ahci") == 0 || std::strcmp(szDriver, "ahci_rtk") == 0 ||
           std::strcmp(szDriver, "ahci_mvebu") == 0 || std::strcmp(szDriver, "mv14xx") == 0;
}

void SlotFill(const void *pFdt, int child, const char *szDriver, SATA_SLOT *pSlot, const char *szFile, int line) {
    if (std::strcmp(szDriver, "ahci") == 0) {
        StrField(pSlot->szPcieRoot, sizeof pSlot->szPcieRoot, pFdt, child, "pcie_root", szFile, line);
        U32Field(&pSlot->ataPort, pFdt, child, "ata_port", szFile, line);
    } else if (std::strcmp(szDriver, "ahci_rtk") == 0 || std::strcmp(szDriver, "ahci_mvebu") == 0) {
        U32Field(&pSlot->ataPort, pFdt, child, "ata_port", szFile, line);
    } else if (std::strcmp(szDriver, "mv14xx") == 0) {
        StrField(pSlot->szMv14xxRoot, sizeof pSlot->szMv14xxRoot, pFdt, child, "pcie_root", szFile, line);
        U32Field(&pSlot->phy, pFdt, child, "phy", szFile, line);
    }
}

SATA_SLOT *M2SlotGet(const char *szDevice, const SATA_BLOCK_INFO &info, const char *szSuffix, const char *szFile,
                     int line) {
    const int card = BRENM2AdapterCardGet(szDevice);
    if (card == BREN_M2_CARD_ONBOARD || card == BREN_M2_CARD_UNKNOWN) {
        CALLER_LOG("Do not support this device");
        return nullptr;
    }
    const char *szModel = BRENM2AdapterCardModelGet(card);
    slot::Blob fdt = slot::ModelRead(szFile, line);
    if (!szModel || !fdt) return nullptr;
    return M2SlotOf(fdt.get(), szModel, info, szSuffix, szFile, line);
}

SATA_SLOT *M2SlotOf(const void *pFdt, const char *szModel, const SATA_BLOCK_INFO &info, const char *szSuffix,
                    const char *szFile, int line) {
    const size_t cchSuffix = std::strlen(szSuffix);
    SATA_SLOT *pSlot = nullptr;
    bool done = false;
    slot::ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        if (std::strcmp(szName, szModel) != 0) return true;
        slot::ForEachChild(pFdt, node, [&](int socket, const char *szSocket) {
            if (!slot::HasPrefix(szSocket, "m2_card")) return true;
            slot::ForEachChild(pFdt, socket, [&](int ahci, const char *szAhci) {
                if (std::strcmp(szAhci, "ahci") != 0) return true;
                char szPostfix[4096];
                if (BRENFdtPropStrGet(szPostfix, sizeof szPostfix, pFdt, ahci, "pcie_postfix") != 0) {
                    CALLER_LOG("Fail to get fdt property of %s", "pcie_postfix");
                    return true;
                }
                if (std::strncmp(szPostfix, szSuffix, cchSuffix) != 0) return true;
                int32_t ataPort = 0;
                if (BRENFdtPropU32Get(&ataPort, 0, pFdt, ahci, "ata_port") != 0) {
                    CALLER_LOG("fail to get ata_port number");
                    return true;
                }
                if (ataPort != info.ataPortNo) return true;
                done = true;
                int32_t num = 0;
                if (BRENFdtSlotNumGet(&num, szSocket) < 0) {
                    CALLER_LOG("Fail to get index of %s", szSocket);
                    return false;
                }
                pSlot = static_cast<SATA_SLOT *>(std::calloc(1, sizeof(SATA_SLOT)));
                if (!pSlot) {
                    CALLER_LOG("Cannot alloc for pm2sataslot.\n");
                    return false;
                }
                pSlot->slotNum = num;
                pSlot->kind = BREN_SATA_SLOT_M2;
                std::memcpy(pSlot->szPcieRoot, info.szPciePath,
                            strnlen(info.szPciePath, sizeof pSlot->szPcieRoot - 1));
                pSlot->ataPort = ataPort;
                return false;
            }, szFile, line);
            return !done;
        }, szFile, line);
        return !done;
    }, szFile, line);
    return pSlot;
}

int EunitRefine(const char *szDevice, const SATA_BLOCK_INFO &info, SATA_SLOT *pSlot, const char *szFile, int line) {
    if (info.isBrenPmp != 1) {
        CALLER_LOG("Bad paramter");
        return -1;
    }
    slot::Blob fdt = slot::ModelRead(szFile, line);
    if (!fdt) return -1;
    return EunitBayOf(
        fdt.get(), info, pSlot, [szDevice](char *szBuf, int cbBuf) { return BRENSataDevUniqueGet(szDevice, szBuf, cbBuf); },
        szFile, line);
}

int EunitBayOf(const void *pFdt, const SATA_BLOCK_INFO &info, SATA_SLOT *pSlot,
               const std::function<int(char *szBuf, int cbBuf)> &uniqueGet, const char *szFile, int line) {
    char szUnique[64] = {};
    bool haveUnique = false;
    int ret = 0;
    bool done = false;
    slot::ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        if (!IsEunitModel(szName)) return true;
        if (!haveUnique) {
            if (uniqueGet(szUnique, sizeof szUnique) < 0) {
                CALLER_LOG("Failed to get unique.\n");
                ret = -1;
                return false;
            }
            haveUnique = true;
        }
        if (std::strcmp(szUnique, szName) != 0) return true;
        slot::ForEachChild(pFdt, node, [&](int bay, const char *szBay) {
            if (!slot::HasPrefix(szBay, "pmp_slot")) return true;
            slot::ForEachChild(pFdt, bay, [&](int libata, const char *szLibata) {
                if (std::strcmp(szLibata, "libata") != 0) return true;
                int32_t emid = 0;
                int32_t link = 0;
                if (BRENFdtPropU32Get(&emid, 0, pFdt, libata, "EMID") != 0) {
                    CALLER_LOG("fail to get EMID property");
                    return true;
                }
                if (emid != info.emid) return true;
                if (BRENFdtPropU32Get(&link, 0, pFdt, libata, "pmp_link") != 0) {
                    CALLER_LOG("fail to get pmp_link property");
                    return true;
                }
                if (link != info.pmpLink) return true;
                done = true;
                int32_t num = 0;
                if (BRENFdtSlotNumGet(&num, szBay) < 0) {
                    CALLER_LOG("Fail to get index of %s", szBay);
                    ret = -1;
                    return false;
                }
                pSlot->slotNum = num;
                pSlot->kind = BREN_SATA_SLOT_EUNIT;
                return false;
            }, szFile, line);
            return !done;
        }, szFile, line);
        return !done;
    }, szFile, line);
    return ret;
}

#undef CALLER_LOG

}  // namespace bren::sata
