#include "boot/boot.h"

// Entry 2 is the one whose names differ: the patch ships "vender".
const BootFileEntry g_rgBootFileTemplate[BOOT_TABLE_SIZE] = {
    {"zImage", "zImage", 0, 0, 1},
    {"rd.gz", "rd.gz", 0, 0, 1},
    {"vendor", "vender", 0, 0, 0},
    {"grub_cksum.bren", "grub_cksum.bren", 0, 0, 1},
    {"hda1.tgz", "hda1.tgz", 0, 0, 0},
    {"updater", "updater", 0, 0, 0},
    {"VERSION", "VERSION", 0, 0, 0},
    {"checksum.bren", "checksum.bren", 0, 0, 0},
    {"model.dtb", "model.dtb", 0, 0, 0},
    {"model_r1.dtb", "model_r1.dtb", 0, 0, 0},
};
