// Helpers shared by the NVMe files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

}  // namespace bren::nvme
