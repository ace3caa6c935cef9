// Helpers shared by the NVMe files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hw/nvme.h"

namespace bren::nvme {

// Fields of the identify-controller page.
inline constexpr size_t kVendorIdOffset = 0;
inline constexpr size_t kSubsysVendorIdOffset = 2;
inline constexpr size_t kSerialOffset = 4;
inline constexpr size_t kSerialSize = 20;
inline constexpr size_t kModelOffset = 24;
inline constexpr size_t kModelSize = 40;
inline constexpr size_t kFirmwareOffset = 64;
inline constexpr size_t kFirmwareSize = 8;

// The maker's own drives: this controller vendor with the maker's PCI
// subsystem vendor id.
inline constexpr uint16_t kMakerCtrlVendorId = 0x1987;
inline constexpr uint16_t kMakerSubsysVendorId = 0xb4e5;

// A blank-padded text field of the page, untrimmed, ended after its last byte.
std::string PageText(const unsigned char *pPage, size_t offset, size_t size);
// Firmware revision and serial number of an identify-controller page, each
// cut to its buffer (sizes above 0).
void FirmAndSerialParse(const unsigned char *pPage, char *szFirm, int cbFirm, char *szSerial, int cbSerial);
uint16_t PageU16(const unsigned char *pPage, size_t offset);
// The kelvin reading of a SMART / health log page in degrees Celsius.
int SmartLogCelsius(const unsigned char *pLog);

// The identify-controller page (BREN_NVME_ID_CTRL_SIZE bytes) for the
// readers of its fields: false after "Incorrect parameter" (argsOk false: a
// null argument or an empty buffer) or "Fail to identify NVMe controllor",
// each logged under the caller's file and line.
bool IdentifyPageRead(const char *szDevice, bool argsOk, unsigned char *pPage, const char *szFile = __builtin_FILE(),
                      int line = __builtin_LINE());

// The slot listing of BRENNVMeModelSpecGet on a model tree already read:
// the slots of the adapter card named szCard when the device sits on one,
// else the internal NVMe bays when its PCIe path (szPciePath, NULL when
// unknown) lies under one of them, else the on-board slots.  0 or -1.
int ModelSlotsOf(const void *pFdt, NVME_SPEC *pSpec, const char *szCard, const char *szPciePath);

}  // namespace bren::nvme
