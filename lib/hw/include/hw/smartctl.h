// Identity and health data read straight from a disk: firmware revision and
// serial number, SMART data and thresholds, through the command interface
// that reaches the disk's transport.
#pragma once

#include <cstdint>

// Command numbers of the ATA-class interfaces (ATA, SAT, Marvell).
enum : int {
    BREN_SMART_CMD_READ_VALUES = 1,
    BREN_SMART_CMD_READ_THRESHOLDS = 2,
    BREN_SMART_CMD_IDENTIFY = 7,
    BREN_SMART_CMD_PIDENTIFY = 8,
};

// Command numbers of the SCSI interface (10 to 24).
enum : int {
    BREN_SCSI_CMD_INQUIRY = 10,
    BREN_SCSI_CMD_INQUIRY_SERIAL = 11,
    BREN_SCSI_CMD_LOG_SENSE_43 = 12,
    BREN_SCSI_CMD_LOG_SENSE_42 = 13,
    BREN_SCSI_CMD_LOG_SENSE_45 = 14,
    BREN_SCSI_CMD_LOG_SENSE_TEMP = 15,
    BREN_SCSI_CMD_LOG_SENSE_55 = 16,
    BREN_SCSI_CMD_LOG_SENSE_50 = 17,
    BREN_SCSI_CMD_MODE_SELECT = 18,
    BREN_SCSI_CMD_MODE_SENSE_1C = 19,
    BREN_SCSI_CMD_MODE_SENSE_5C = 20,
    BREN_SCSI_CMD_MODE_SENSE_0A = 21,
    BREN_SCSI_CMD_REQUEST_SENSE = 22,
    BREN_SCSI_CMD_SYNC_CACHE = 24,
};

#define BREN_SMART_SECTOR_SIZE 512
// Buffer size BRENSmartAttrRawValueParse writes into at most.
#define BREN_SMART_RAW_TEXT_SIZE 32

// (open device descriptor, command number, data buffer of 512 bytes):
// 0 on success, -1 on failure.
typedef int (*BRENSmartCommandInterface)(int fd, int command, char *data);

int BRENAtaCommandInterface(int fd, int command, char *data);
int BRENSatCommandInterface(int fd, int command, char *data);
int BRENMarvellCommandInterface(int fd, int command, char *data);
int BRENScsiCommandInterface(int fd, int command, char *data);

// Firmware (at least 9 bytes) and serial (at least 21 bytes) of the disk.
int DoSmartFirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial,
                             int noMask);
// The same with the serial mask applied.
int BRENSmartFirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial);
// The same with the caller's mask flag.
int BRENSmartFirmAndSerialReadEx(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial,
                                 int noMask);

BRENSmartCommandInterface BRENSmartCommandInterfaceGet(const char *szDevice);
// SMART data (512 bytes) and, when pThresh is not null, thresholds (512 bytes).
int BRENSmartDataRead(const char *szDevice, unsigned char *pData, unsigned char *pThresh);
// Raw value of a 12-byte attribute entry, also written as text into szOut
// (BREN_SMART_RAW_TEXT_SIZE bytes); -1 for null arguments.
long long BRENSmartAttrRawValueParse(char *szOut, const unsigned char *pAttr);
// 8-bit sum of the 512 bytes of a sector.
unsigned char BRENSmartChecksumGet(const unsigned char *pSector);

#define BREN_SMART_ATTR_FIELDS 4
#define BREN_SMART_ATTR_FIELD_SIZE 32

// One SMART attribute entry as text, a node of a singly linked list whose
// nodes come from malloc.
struct BRENSmartAttrList {
    char rgszField[BREN_SMART_ATTR_FIELDS][BREN_SMART_ATTR_FIELD_SIZE];
    BRENSmartAttrList *pNext;
};
// Releases every node from pList on; a null list is accepted.
void BRENSmartAttrListFree(BRENSmartAttrList *pList);
