// Every log line starts with "name:line " and every last-error record names
// a source file: both are part of the system's log texts.  One table of
// calls, each failing in a known source file; the calls run in one sandbox
// run, framed by marker lines, and the record each leaves is logged beside
// them, so that the outer half reads records and log prefixes alike.
#include <gtest/gtest.h>
#include <libfdt.h>
#include <syslog.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/cksum.h"
#include "core/conf.h"
#include "core/error.h"
#include "core/file.h"
#include "core/fs.h"
#include "core/hash.h"
#include "core/list.h"
#include "core/lock.h"
#include "core/proc.h"
#include "core/serial.h"
#include "core/service.h"
#include "core/str.h"
#include "core/unicode.h"
#include "core/volume.h"
#include "ha/ccc.h"
#include "hapeer/hapeer_internal.h"
#include "hook/hook.h"
#include "hw/block.h"
#include "hw/boot_lock.h"
#include "hw/disk.h"
#include "hw/disk_action.h"
#include "hw/disk_compatibility.h"
#include "hw/drive_bundle.h"
#include "hw/ebox.h"
#include "hw/m2_card.h"
#include "hw/nvme.h"
#include "hw/sata.h"
#include "hw/slot.h"
#include "hw/smartctl.h"
#include "hw/system.h"
#include "keyvault/keyvault.h"
#include "precheck/precheck.h"
#include "precheck/precheck_internal.h"
#include "sandbox.h"

using namespace bren::sandbox;

namespace {

// A tool that dies of a signal: the program runner's one failure after a
// successful fork.
constexpr char kKilledTool[] = "/usr/bren/sbin/bren_system_dump";

// Runs call with a machine model whose one top-level node has a name longer
// than the walkers read, so that each walk logs "Failed to get fdt name.";
// the model is gone again afterwards for the rows that expect none.
std::function<void()> WithUnreadableNodeName(std::function<void()> call) {
    return [call] {
        std::string blob(1024, '\0');
        void *p = blob.data();
        fdt_create(p, static_cast<int>(blob.size()));
        fdt_finish_reservemap(p);
        fdt_begin_node(p, "");
        fdt_begin_node(p, "internal_slot_whose_name_is_too_long@1");
        fdt_end_node(p);
        fdt_end_node(p);
        fdt_finish(p);
        blob.resize(fdt_totalsize(p));
        std::filesystem::create_directories("/var/run");
        std::ofstream("/var/run/model.dtb", std::ios::binary) << blob;
        call();
        std::filesystem::remove("/var/run/model.dtb");
    };
}

struct Case {
    const char *source;        // as the compiler names the file, without its suffix
    std::function<void()> call;
    const char *line = nullptr;  // the log text whose prefix is checked; null: the first prefixed line
    bool record = true;          // false: the record is an inner call's, not compared
    bool log = true;             // false: the lines are an inner call's, not compared
};

const std::vector<Case> &Cases() {
    static const std::vector<Case> cases = {
        {"error_log_set", [] { BLIBCErrorLogSet(nullptr, "x"); }},
        // key=value files
        {"file_get_key_value", [] { BLIBCFileGetKeyValue(nullptr, "k", nullptr, 0, 0); }},
        {"file_check_key_value", [] { BLIBCFileCheckKeyValue(nullptr, "k", "v", 0); }},
        {"file_set_key_value", [] { BLIBCFileSetKeyValue(nullptr, "k", "v", nullptr); }},
        {"file_enum_section", [] { BLIBCFileEnumSection(nullptr, nullptr); }},
        {"file_get_keys", [] { BLIBCFileGetKeys(nullptr, nullptr, nullptr, "="); }},
        {"file_get_pair", [] { BLIBCFileGetPair(nullptr, nullptr); }},
        {"file_get_section", [] { BLIBCFileGetSection(nullptr, "s", nullptr); }},
        {"file_get_section_value", [] { BLIBCFileGetSectionValue(nullptr, "s", "k", nullptr, 0); }},
        {"file_set_keys", [] { BLIBCFileSetKeys(nullptr, nullptr, nullptr, nullptr); }},
        {"file_set_pair", [] { BLIBCFileSetPair(nullptr, nullptr, nullptr); }},
        {"hash_file_hash2file", [] { BLIBCSzHashFileHash2File(nullptr, nullptr, nullptr, nullptr); }},
        {"file_check_format", [] { BLIBCFileCheckFormat("%d"); }},
        {"file_line_key_match", [] { BLIBCFileLineKeyMatch(nullptr, "k"); }},
        {"file_match_section", [] { BLIBCFileMatchSection(nullptr, 0, "s"); }},
        {"file_line_match", [] { BLIBCFileLineMatch(nullptr, "p", 0); }},
        // string list
        {"list_get", [] { BLIBCSzListGet(nullptr, 0); }},
        {"list_insert", [] { BLIBCSzListInsert(nullptr, 0, "a"); }},
        {"list_insert", [] { BLIBCSzListPush(nullptr, "a"); }},
        {"list_insert", [] { BLIBCSzListInsertFirst(nullptr, "a"); }},
        {"list_remove", [] { BLIBCSzListRemove(nullptr, 0); }},
        {"list_remove", [] { BLIBCSzListRemoveFirst(nullptr); }},
        {"list_remove", [] { BLIBCSzListRemoveLast(nullptr); }},
        {"list_find", [] { BLIBCSzListFind(nullptr, "a"); }},
        {"list_case_find", [] { BLIBCSzListCaseFind(nullptr, "a"); }},
        {"list_dump_2_str", [] { BLIBCSzListDump2Str(nullptr, ",", nullptr, 0); }},
        {"list_expand", [] { BLIBCSzListExpand(nullptr); }},
        {"list_or", [] { BLIBCSzListOr(nullptr, nullptr, 0); }},
        // string hash: both allocators refuse a table beyond 2 GiB
        {"hash_allocator", [] { BLIBCSzHashAlloc(INT32_MAX); }},
        {"hash_allocator", [] { BLIBCSzHashAllocEx(INT32_MAX / 16, 0); }},
        // lock files
        {"file_lock_check_dir", [] { BLIBCFileLockCheckDir(); }},
        {"file_lock_time_by_file", [] { BLIBCFileLockTimeByFile(nullptr, 1, 0, nullptr); }},
        {"file_unlock_by_file", [] { BLIBCFileUnlockByFile(-1); }},
        {"file_lock",
         [] {
             std::filesystem::create_directories("/run/brensdk/lock");
             BLIBCFileLock(BLIBC_LOCK_PW | BLIBC_LOCK_EX, -2);
         }},
        // text routines
        {"string_tok", [] { BLIBCStrTok(nullptr, ",", nullptr); }},
        {"string_trim_space", [] { BLIBCStrTrimSpace(nullptr, nullptr); }},
        {"string_case_lower", [] { BLIBCStrCaseLower(nullptr, 0, nullptr, 0); }},
        {"string_replace", [] { BLIBCStrReplace(nullptr, "a", "b", nullptr, 0); }},
        {"string_sep", [] { BLIBCStrSep(nullptr, ",", nullptr); }},
        {"string_sep_pair", [] { BLIBCStrSepPair(nullptr, nullptr); }},
        {"string_trim", [] { BLIBCStrTrim(nullptr, nullptr, nullptr); }},
        {"unicode_utf8str_case_cmp", [] { BLIBCUnicodeUTF8StrCaseCmp(nullptr, "a"); }},
        {"unicode_utf16str_upper", [] { BLIBCUnicodeUTF16StrUpper(nullptr, nullptr, 0); }},
        {"unicode_utf8str_upper", [] { BLIBCUnicodeUTF8StrUpper(nullptr, nullptr, 0); }},
        // text that is not UTF-8 fails in the shared conversion
        {"unicode_utf8str_case_cmp", [] { BLIBCUnicodeUTF8StrCaseCmp("\xff", "a"); }},
        {"unicode_utf8str_upper",
         [] {
             char sz[16];
             BLIBCUnicodeUTF8StrUpper("\xff", sz, sizeof sz);
         }},
        // checksum list, small file functions
        {"file_touch", [] { BLIBCFileTouch(nullptr); }},
        {"file_check_dir", [] { BLIBCFileCheckDir(nullptr); }},
        {"file_enum_dir", [] { BLIBCFileEnumDir(nullptr, nullptr, nullptr, 0); }},
        {"file_read_lines", [] { BLIBCFileReadLines(nullptr, nullptr); }},
        {"lib/cksum/cksum_check_dir", [] { BLIBCCksumCheckDir("/tmp/release", 0); }},
        // the marker files are dangling links, which the touch refuses
        {"conf_support_dual_head", [] { BLIBCConfSupportDualHead(); }, "Failed to touch", false},
        {"conf_systemdr_running", [] { BLIBCConfSystemDRRunning(); }, "Failed to touch", false},
        // programs and processes
        {"proc_fgets", [] { BLIBCProcFgets(nullptr, 0, nullptr); }},
        {"proc_execl", [] { BLIBCExecl(kKilledTool, 0xBB, nullptr); }},
        {"proc_popen", [] { BLIBCProcPopenEx(nullptr, "r", nullptr); }},
        {"proc_popen", [] { BLIBCPopen(nullptr, "r", nullptr); }},
        {"proc_popen", [] { BLIBCPclose(nullptr); }},
        {"proc_is_proc_alive", [] { BLIBCProcIsProcAlive(nullptr); }},
        {"proc_ps", [] { BLIBCProcPs(nullptr, nullptr, 0); }},
        {"proc_ps", [] { BLIBCProcNameMatch(1, nullptr); }},
        {"proc_signal_by_pid_file", [] { BLIBCProcSignalByPidFile(nullptr, 0); }},
        {"proc_read", [] { BLIBCProcRead(-1, nullptr, 1); }},
        {"proc_write", [] { BLIBCProcWrite(-1, nullptr, 1); }},
        // services
        {"service_enum", [] { BRENServiceEnum(nullptr); }},
        {"service_is_enabled", [] { BRENServiceIsEnabled(nullptr); }},
        {"service_is_package", [] { BRENServiceIsPackage(nullptr); }},
        {"servicecfg_config_info_get", [] { BRENServiceCfgConfigInfoGet(nullptr, 0, nullptr); }},
        {"servicecfg_config_info_set", [] { BRENServiceCfgConfigInfoSet(nullptr, 0, nullptr); }},
        {"servicecfg_service_runkey_get", [] { BRENServiceCfgServiceRunKeyGet(nullptr, nullptr); }},
        {"servicecfg_string_value_get", [] { BRENServiceCfgStringValueGet(nullptr, "k", nullptr, 0); }},
        {"servicecfg_enum", [] { BRENServiceCfgEnum(nullptr); }},
        {"servicecfg_list_get_from_array", [] { BRENServiceCfgListGetFromArray(nullptr, "k", nullptr); }},
        {"servicecfg_validate", [] { BRENServiceCfgValidate(nullptr); }},
        {"servicecfg_config_path_get", [] { BRENServiceCfgConfigPathGet(0, nullptr, nullptr, 0); }},
        // volumes
        {"volume_table_enum", [] { BRENVolumeTableEnum(nullptr, nullptr); }},
        {"volume_internal_lib", [] { BRENVolumeInfoListBuild(nullptr, nullptr, 0, 0); }},
        {"volume_path_parse", [] { BRENVolumePathParse(nullptr, nullptr, nullptr); }},
        {"volume_path_parse", [] { BRENVolumePathParseEx(nullptr, nullptr); }},
        {"volume_attribute_get", [] { BRENVolumeAttributeGet(nullptr, nullptr); }},
        {"volume_is_used_by_glusterfs", [] { BRENVolumeIsUsedByGlusterfs(nullptr); }},
        {"volume_mount_vol_info_enum", [] { BRENVolumeInfoListFree(BRENVolumeMountVolInfoEnum(0, 0)); }},
        // file systems
        {"fs_info_get", [] { FSInfoGetAll(nullptr, nullptr); }},
        {"fs_info_get", [] { BRENFSInfoGet(nullptr, nullptr); }},
        {"fs_get_fs_avail_size", [] { BRENFSGetFsAvailSize(nullptr); }},
        {"fs_path_enum", [] { BRENFSPathEnum(nullptr, nullptr); }},
        {"fs_mkdir_p", [] { BRENFSMkdirP(nullptr, nullptr, 0, 0, 0, 0); }},
        // serial numbers and GlusterFS role
        {"dsinfo_get_serial_number", [] { BRENSerialNumberRead(nullptr, 0, 0); }},
        {"dsinfo_get_serial_number", [] { BRENChassisSerialNumberGet(nullptr, 0); }},
        {"brenglusterfs_int", [] { BRENGlusterConfGet(nullptr, nullptr, 0); }},
        // virtual-machine cluster checks
        {"ccc", [] { CCCGetVersionNumber(nullptr, nullptr); }},
        // storage and hardware library
        {"boot/boot_lock", [] { BRENBootPartLock(); }, nullptr, false},
        {"system/system_status_dump", [] { BRENSysStatusDump(); }, nullptr, false},
        {"disk/disk_sys_device_path_get", [] { BRENDiskSysDevicePathGet(nullptr, 0); }},
        {"disk/disk_get_cache_file", [] { BRENDiskCacheIntGet(nullptr, nullptr, nullptr); }},
        {"disk/disk_get_cache_file", [] { BRENDiskCacheLongLongGet(nullptr, nullptr, nullptr); }},
        {"disk/disk_get_cache_file", [] { BRENDiskCacheStringGet(nullptr, nullptr, nullptr, 0); }},
        {"disk/disk_get_cache_file",
         [] {
             int32_t v;
             BRENDiskCacheIntGet("/dev/sdz", "model", &v);
         }},
        {"disk/disk_lnx_disk_get_model", [] { BRENDiskGetModelFromCache(nullptr, nullptr, 0); }},
        {"disk/disk_temperature_get", [] { BRENDiskTemperatureCacheGet(nullptr); }},
        {"disk/disk_status_debug_get", [] { BRENDiskStatusDebugTempGet(nullptr, nullptr); }},
        {"disk/disk_status_debug_get", [] { BRENDiskStatusDebugSmartInfoGet(nullptr, nullptr); }},
        {"disk/disk_config_disk_action_get",
         [] {
             int32_t mask;
             DISK_ACTION_LIST *pList = nullptr;
             BRENDiskConfigDiskActionGet("/dev/sata1", &mask, &pList);
         },
         nullptr, true, false},
        {"disk/disk_config_disk_action_get", [] { BRENDiskActionListFree(nullptr); }},
        {"disk/disk_compatibility_get", [] { BRENDiskCompatibilityDbPathGet(nullptr, nullptr, nullptr, 0); }},
        {"disk/disk_compatibility_get", [] { BRENDiskCompatibilityTimelineGet(nullptr, nullptr, nullptr); }},
        {"disk/disk_compatibility_get", [] { BRENDiskCompatibilityLatestFirmwareGet(nullptr, nullptr, nullptr); }},
        {"disk/disk_path_parse", [] { BRENDiskPathParse(nullptr, nullptr); }},
        {"disk/disk_partition_num_get", [] { BRENDiskPartitionNumGet(nullptr, nullptr, 0); }},
        {"disk/disk_locate_host_get", [] { BRENDiskLocateHostGet(nullptr, nullptr, 0, 0); }},
        {"disk/disk_locate_host_get", [] { BRENDiskLocateHostNameGet(nullptr, nullptr, 0, 0); }},
        {"disk/disk_info_enum", [] { BRENDiskInfoEnum(nullptr, nullptr); }},
        {"disk/disk_is_secure_erasing", [] { BRENDiskIsSecureErasing(nullptr); }},
        {"disk/disk_sct_temperature_get", [] { BRENDiskSctTemperatureGet(nullptr); }},
        {"disk/disk_is_brenmoor", [] { BRENDiskIsBren(nullptr); }},
        {"disk/disk_is_ssd", [] { BRENDiskIsSSD(nullptr); }},
        {"disk/disk_scsi_protocol_get", [] { BRENDiskScsiProtocolGet(nullptr); }},
        {"disk/disk_parse_enum",
         [] {
             DISK_ACTION_DB db{};
             BRENDiskParseEnum("/tmp/no-rules.xml", &db, "/rules", 0);
             BRENDiskParseEnumFree(&db);
         }},
        {"disk/disk_parse_enum_free", [] { BRENDiskParseEnumFree(nullptr); }},
        {"disk/disk_is_mv_soc_driver", [] { BRENDiskIsMvSocDriver(nullptr); }},
        {"disk/disk_is_mv1475_driver", [] { BRENDiskIsMv1475Driver("/dev/sdz"); }},
        {"disk/disk_port_to_container", [] { BRENDiskPortToContainer(0, nullptr); }},
        {"disk/disk_check_valid", [] { BRENDiskCheckValid(nullptr); }},
        {"disk/disk_sct_cmd_support", [] { BRENDiskSctCmdSupport(nullptr); }},
        {"disk/disk_is_sata_disk", [] { BRENDiskIsSataDisk(nullptr); }},
        {"external/external_disk_port_check", [] { BRENExternalDiskPortCheck(nullptr); }},
        {"external/external_adapter_card_conf", [] { BRENExternalAdapterCardConf(nullptr, nullptr); }},
        {"external/external_disk_port_enum", [] { BRENExternalM2DiskEnum(nullptr); }},
        {"external/external_disk_port_enum", [] { BRENExternalU2NVMeEnum(nullptr); }},
        {"external/external_disk_port_enum", [] { BRENExternalInternalDiskEnum(nullptr); }},
        {"external/external_disk_port_enum", [] { BRENExternalSystemDiskEnum(nullptr); }},
        {"bren_dev_name_get", [] { BRENDevNameGet(nullptr, nullptr, 0); }},
        {"nvme_dev_name_get", [] { BRENNVMeDevNameGet(nullptr, nullptr, 0); }},
        {"nvme_disk_model_get", [] { BRENNVMeDiskModelGet(nullptr, nullptr, 0); }},
        {"nvme_disk_vender_get", [] { BRENNVMeDiskVendorGet(nullptr, nullptr, 0); }},
        {"nvme_temperature_get", [] { BRENNVMeTemperatureGet(nullptr); }, "Can't get the smart-log raw binary"},
        {"nvme_slot_info_get", [] { BRENNVMeSlotInfoGet(nullptr, nullptr); }},
        {"nvme_dev_port_check", [] { BRENNVMeDevPortCheck(nullptr); }, "Failed to get slot informtion"},
        {"nvme_dev_is_u2_slot", [] { BRENNVMeDevIsU2Slot(nullptr); }, "Failed to get slot informtion"},
        {"nvme_identify_ctrl_get", [] { BRENNVMeIdentifyCtrlGet(nullptr, nullptr); }, "Get raw data from"},
        {"nvme_cmd_raw_binary_get", [] { BRENNVMeCmdRawBinaryGet(nullptr, nullptr, nullptr, 0); }},
        {"nvme_model_spec_get", [] { BRENNVMeModelSpecGet(nullptr, nullptr); }},
        {"nvme_dev_prefix_add", [] { BRENNVMeDevPrefixAdd(nullptr, nullptr, 0); }},
        {"sata_slot_info_get", [] { BRENSataSlotInfoGet(nullptr, nullptr); }},
        {"sata_model_spec_get", [] { BRENSataModelSpecGet(nullptr); }},
        {"sata_dev_index_get", [] { BRENSataDevIndexGet(nullptr); }, "failed to get block info"},
        {"sata_dev_port_check", [] { BRENSataDevPortCheck(nullptr); }, "Failed to get slot informtion"},
        {"sata_dev_is_m2_card", [] { BRENSataDevIsM2Card(nullptr); }},
        {"usb_slot_info_get", [] { BRENUsbSlotInfoGet(nullptr, nullptr); }},
        {"usb_dev_index_get", [] { BRENUsbDevIndexGet(nullptr); }, "failed to get block info"},
        {"bren_is_pcie_slot", [] { BRENIsPcieSlot(nullptr); }},
        {"bren_is_dev_on_pcie_slot", [] { BRENIsDevOnPcieSlot(nullptr, nullptr); }},
        {"bren_pcie_index_get", [] { BRENPcieIndexGet("sata1", nullptr); }},
        {"bren_is_system_slot", [] { BRENIsSystemSlot(nullptr); }},
        {"bren_fdt_get", [] { BRENFdtNameGet(nullptr, 0, nullptr, 0); }},
        {"usb_model_spec_get",
         [] {
             USB_SLOT *pList = nullptr;
             BRENUsbModelSpecGet(&pList);
             BRENUsbSlotListFree(pList);
         },
         "fail to read /var/run/model.dtb"},
        // the walks over the model's nodes log under their caller
        {"sata_model_spec_get", WithUnreadableNodeName([] {
             SATA_SPEC slotList{};
             BRENSataModelSpecGet(&slotList);
             BRENSataSlotListFree(slotList.pHead);
         }),
         "Failed to get fdt name."},
        {"sata_external_port_slot_list_get", WithUnreadableNodeName([] {
             SATA_SLOT *pList = nullptr;
             BRENSataExternalPortSlotListGet(&pList, 1);
             BRENSataSlotListFree(pList);
         }),
         "Failed to get fdt name."},
        {"usb_model_spec_get", WithUnreadableNodeName([] {
             USB_SLOT *pList = nullptr;
             BRENUsbModelSpecGet(&pList);
             BRENUsbSlotListFree(pList);
         }),
         "Failed to get fdt name."},
        {"nvme_model_spec_get", WithUnreadableNodeName([] {
             NVME_SPEC slotList{};
             BRENNVMeModelSpecGet(&slotList, "nvme0n1");
             BRENNVMeSlotListFree(slotList.pSlot);
         }),
         "Failed to get fdt name.", false},  // the record is the block reader's: the disk is absent
        {"ebox/ebox_unit_max_disk_count_get", WithUnreadableNodeName([] {
             int n;
             BRENEBoxUnitMaxDiskCountGet("Gannet", &n);
         }),
         "Failed to get fdt name."},
        {"ebox/ebox_pmp_slot_info_get", WithUnreadableNodeName([] {
             uint32_t value;
             BRENEBoxPmpSlotInfoGet("Gannet", 1, "EMID", &value);
         }),
         "Failed to get fdt name."},
        {"ebox/ebox_info_get", [] { BRENEBoxInfoGet(nullptr, nullptr); }},
        {"ebox/ebox_is_compatible", [] { BRENEBoxIsCompatible(nullptr); }},
        {"ebox/ebox_index_get", [] { BRENEBoxIndexGet(nullptr, 0, nullptr); }},
        {"bren_m2_adapter_card", [] { BRENM2AdapterCardGet(nullptr); }},
        {"smartctl/smartctl_firm_serial_read", [] { BRENSmartFirmAndSerialRead(nullptr, nullptr, 0, nullptr, 0); }},
        {"smartctl/smartctl_command_interface_get", [] { BRENSmartCommandInterfaceGet(nullptr); },
         "Failed to get container", false},
        {"smartctl/smartctl_sat_command_interface", [] { BRENSatCommandInterface(-1, 0, nullptr); }},
        {"smartctl/smartctl_ata_command_interface", [] { BRENAtaCommandInterface(-1, 0, nullptr); }},
        {"smartctl/smartctl_marvell_command_interface", [] { BRENMarvellCommandInterface(-1, 0, nullptr); }},
        {"smartctl/smartctl_attrib_raw_value_parse", [] { BRENSmartAttrRawValueParse(nullptr, nullptr); }},
        {"drive_bundle/drive_bundle_disk_enum", [] { BRENDriveBundleDiskEnum(nullptr, 0); }},
        {"drive_bundle/drive_bundle_model_conf_get", [] { BRENDriveAttributeGet(nullptr, nullptr); }},
        {"drive_bundle/drive_bundle_drive_attribute_db", [] { BRENDriveAttributeDbGet(nullptr, nullptr); }},
        // the database's shared loading and record building log for their caller
        {"drive_bundle/drive_bundle_drive_attribute_db",
         [] {
             json_object *pEntry = nullptr;
             BRENDriveAttributeDbGet("/dev/sata3", &pEntry);
         },
         "ABSENT-MODEL not exits in cache and disk"},
        {"drive_bundle/drive_bundle_model_conf_get",
         [] {
             BRENDriveAttribute *pAttr = nullptr;
             BRENDriveAttributeGet("/dev/sata4", &pAttr);
         },
         "Failed to get is_bundle in /dev/sata4"},
        {"nvme_check_support_nvme_ssd", [] { BRENNVMeCheckSupportNVMeSSD(nullptr); }},
        {"nvme_firm_and_serial_read", [] { BRENNVMeFirmAndSerialRead(nullptr, nullptr, 0, nullptr, 0); }},
        {"nvme_dev_loc_get", [] { BRENNVMeDevLocGet(nullptr, nullptr, nullptr); }},
        {"m2_sata_dev_loc_get", [] { BRENM2SataDevLocGet(nullptr, nullptr, nullptr); }},
        {"bren_fdt_node_list", [] { BRENFdtNodeList(nullptr); }},
        {"bren_block_info_get", [] { BRENBlockInfoGet(nullptr, nullptr, 0, nullptr); }},
        {"bren_dev_partition", [] { BRENDevPartition(nullptr, nullptr, 0, nullptr); }},
        {"bren_disk_dm", [] { BRENDiskDMSlavesGet(nullptr, nullptr); }},
        {"disk/disk_info_get", [] { BRENDiskInfoGet(nullptr, nullptr); }},
        {"disk/disk_container_get", [] { BRENDiskContainerGet(nullptr, nullptr); }},
        {"disk/disk_lnx_disk_get_vendor", [] { BRENDiskVendorGet(nullptr, nullptr, 0); }},
        {"disk/disk_partition_num_remove", [] { BRENDiskPartitionNumRemove(nullptr, nullptr, 0); }},
        {"disk/disk_status_debug_get", [] { BRENDiskStatusDebugGet(nullptr, nullptr, nullptr, 0); }},
        {"disk/disk_get_attr_str_from_cache", [] { BRENDiskGetAttrStrFromCache(nullptr, 0, nullptr, 0); }},
        {"disk/disk_lnx_disk_get_model", [] { BRENDiskGetModel(nullptr, nullptr, 0); }},
        {"disk/disk_db_model_replace_name", [] { BRENDiskDbModelReplaceName(nullptr, nullptr, 0); }},
        {"external/external_disk_port_check_v2", [] { BRENExternalDiskPortCheckV2(nullptr); }},
        // upgrade hooks
        {"updater_hook_pre_lib", [] { ProcessOutputRead(nullptr, nullptr); }},
        {"updater_hook_pre_lib",
         [] {
             updater::hapeer::Peer peer;
             updater::hapeer::PeerPrepare(updater::hapeer::kPackageLayout, &peer);
         }},
        {"updater_hook_pre_lib", [] { UpdateBrenPKIVaultKey(); }, "UpdateBrenPKIVaultKey fail"},
        {"updater_hook_post_lib", [] { VmUpgradePrepareRollback(); }, "Failed to rollback upgrade prepare"},
        // pre-upgrade check: its lines carry one name, its helper FileMove its own
        {"updater_util", [] { UpgradeSoftCheck(nullptr, nullptr); }, "Bad parameters."},
        {"updater_util", [] { updater::precheck::TextGet("/nowhere/strings", "key", 512); }, "Failed to find key",
         false},
        {"file_move", [] { FileMove("/nowhere/a", "/nowhere/b"); }, "mv /nowhere/a /nowhere/b failed", false},
        // expansion units
        {"ebox/ebox_3xxx_wait",
         [] {
             BRENEBoxHandle h{};
             h.Semid = INT32_MAX;  // no such set
             BRENEBox3xxxWait(&h);
         }},
        {"ebox/ebox_3xxx_signal",
         [] {
             BRENEBoxHandle h{};
             h.Semid = INT32_MAX;
             BRENEBox3xxxSignal(&h);
         }},
        {"ebox/ebox_host_info_device_unique_get",
         [] {
             BRENEBoxHandle h{};
             char sz[32];
             BRENEBoxHostInfoDeviceUniqueGet(&h, sz, sizeof sz);
         },
         nullptr, false},
        {"ebox/ebox_host_info_device_emid_get",
         [] {
             BRENEBoxHandle h{};
             char sz[32];
             BRENEBoxHostInfoDeviceEmidGet(&h, sz, sizeof sz);
         },
         nullptr, false},
        {"ebox/ebox_host_info_error_process_get",
         [] {
             BRENEBoxHandle h{};
             std::snprintf(h.szInfoPath, sizeof h.szInfoPath, "/tmp/ebox_names_pm_info");
             if (FILE *fp = std::fopen(h.szInfoPath, "w")) {
                 std::fputs("EMID=0\nUnique=Avocet\nerror_handle=maybe\n", fp);
                 std::fclose(fp);
             }
             int flag;
             BRENEBoxHostInfoErrorProcessGet(&h, &flag);
         }},
        {"ebox/ebox_host_info_merge",
         [] {
             auto *p = static_cast<BRENEBoxHostInfo *>(std::calloc(1, sizeof(BRENEBoxHostInfo)));
             BRENEBoxInfoListFree(BRENEBoxHostInfoMerge(p));
             BRENEBoxInfoListFree(p);
         },
         "failed to merge host", false},
        {"ebox/ebox_gpio_info_get",
         [] {
             BRENEBoxHandle h{};
             h.Wait = [](BRENEBoxHandle *) { return 0; };
             uint32_t v;
             BRENEBoxGpioInfoGet(1, &h, &v, 1);
         }},
        {"ebox/ebox_gpio_info_set",
         [] {
             BRENEBoxHandle h{};
             h.GpioWrite = [](BRENEBoxHandle *, uint32_t) { return 0; };
             BRENEBoxGpioInfoSet(&h, 0, 0);
         }},
        {"ebox/ebox_3xxx_read_gpio", [] { BRENEBox3xxxReadGpio(nullptr, 0, nullptr); }},
        {"ebox/ebox_3xxx_write_gpio", [] { BRENEBox3xxxWriteGpio(nullptr, 0); }},
        {"ebox/ebox_9705_read_gpio", [] { BRENEBox9705ReadGpio(nullptr, 0, nullptr); }},
        {"ebox/ebox_9705_write_gpio", [] { BRENEBox9705WriteGpio(nullptr, 0); }},
        // the 3xxx queries log where a slot they need is empty
        {"ebox/ebox_3xxx_all_input_info_get",
         [] {
             BRENEBoxHandle h{};
             std::snprintf(h.szInfoPath, sizeof h.szInfoPath, "/tmp/ebox_names_pm_info");
             if (FILE *fp = std::fopen(h.szInfoPath, "w")) {
                 std::fputs("EMID=0\nUnique=Avocet\nerror_handle=maybe\n", fp);
                 std::fclose(fp);
             }
             h.GpioRead = [](BRENEBoxHandle *, uint32_t, uint32_t *p) { return *p = 0, 1; };
             uint32_t out;
             BRENEBox3xxxAllInputInfoGet(&h, &out);
         }},
        {"ebox/ebox_3xxx_which_fan_err",
         [] {
             BRENEBoxHandle h{};
             h.GpioRead = [](BRENEBoxHandle *, uint32_t, uint32_t *p) { return *p = 0, 1; };
             h.FanCountGet = [](BRENEBoxHandle *) { return 1; };
             h.UniqueGet = [](BRENEBoxHandle *) { return "Unknown"; };
             BRENEBox3xxxWhichFanErr(&h, nullptr);
         }},
        {"ebox/ebox_3xxx_fanspeed_get",
         [] {
             BRENEBoxHandle h{};
             h.GpioRead = [](BRENEBoxHandle *, uint32_t, uint32_t *p) { return *p = 0, 1; };
             BRENEBox3xxxFanSpeedGet(&h);
         }},
        {"ebox/ebox_3xxx_redandant_power_stat_get",
         [] {
             BRENEBoxHandle h{};
             h.GpioRead = [](BRENEBoxHandle *, uint32_t, uint32_t *p) { return *p = 0, 1; };
             uint32_t mask;
             BRENEBox3xxxRedundantPowerStatGet(&h, &mask);
         }},
        {"ebox/ebox_9705_is_power_on", [] { BRENEBox9705IsPowerOn(nullptr, nullptr); }},
        {"ebox/ebox_9705_which_fan_err", [] { BRENEBox9705WhichFanErr(nullptr, nullptr); }},
        {"ebox/ebox_9705_fanspeed_get", [] { BRENEBox9705FanSpeedGet(nullptr); }},
        {"ebox/ebox_9705_redandant_power_stat_get", [] { BRENEBox9705RedundantPowerStatGet(nullptr, nullptr); }},
        {"ebox/ebox_3826_is_powerbtn_disabled", [] { BRENEBox3826IsPowerBtnDisabled(nullptr); }},
        {"ebox/ebox_9705_is_powerbtn_disabled", [] { BRENEBox9705IsPowerBtnDisabled(nullptr); }},
        {"ebox/ebox_3826_switch_mode_get", [] { BRENEBox3826SwitchModeGet(nullptr); }},
        {"ebox/ebox_9705_switch_mode_get", [] { BRENEBox9705SwitchModeGet(nullptr); }},
        {"ebox/ebox_9705_unique_get", [] { BRENEBox9705UniqueGet(nullptr); }},
        // unit operations
        {"ebox/ebox_unit_wait", [] { BRENEBoxUnitWait(nullptr); }},
        {"ebox/ebox_unit_signal", [] { BRENEBoxUnitSignal(nullptr); }},
        {"ebox/ebox_unit_disk_count_get",
         [] {
             BRENEBoxHandle h{};
             BRENEBoxUnitDiskCountGet(&h);
         },
         "Cannot get Eunit max disk count", false},
        {"ebox/ebox_unit_disk_path_get",
         [] {
             BRENEBoxHandle h{};
             BRENEBoxHandle chip{};
             chip.DiskPathGet = [](BRENEBoxHandle *, char *, int) { return 1; };
             h.pNext = &chip;
             char sz[64];
             BRENEBoxUnitDiskPathGet(&h, sz, sizeof sz);
         }},
        {"ebox/ebox_unit_led_disk_status_control",
         [] {
             BRENEBoxHandle h{};
             BRENEBoxUnitLedDiskStatusControl(&h, 3, 0);
         },
         "Failed to get EMID for led index", false},
        {"ebox/ebox_unit_led_disk_light", [] { BRENEBoxUnitLedDiskLight(nullptr, 1); }},
        {"ebox/ebox_unit_redundant_power_stat_get", [] { BRENEBoxUnitRedundantPowerStatGet(nullptr, nullptr); }},
        {"ebox/ebox_unit_psu_buzzer_mute", [] { BRENEBoxUnitPsuBuzzerMute(nullptr); }},
        {"ebox/ebox_unit_power_btn_disable_set", [] { BRENEBoxUnitPowerBtnDisableSet(nullptr, 1); }},
        {"ebox/ebox_unit_is_power_btn_disabled", [] { BRENEBoxUnitIsPowerBtnDisabled(nullptr); }},
        {"ebox/ebox_unit_is_support_power_btn_disable", [] { BRENEBoxUnitIsSupportPowerBtnDisable(nullptr); }},
        {"ebox/ebox_unit_switch_mode_get", [] { BRENEBoxUnitSwitchModeGet(nullptr); }},
        {"ebox/ebox_unit_deep_sleep_led_ctl", [] { BRENEBoxUnitDeepSleepLedCtl(nullptr, 1); }},
        // lookups in the machine model, which this root does not have
        {"ebox/ebox_dev_list_get_by_port", [] { BRENEBoxDevListGetByPort(0, 0, nullptr, 0); }},
        {"ebox/ebox_unit_max_disk_count_get", [] { BRENEBoxUnitMaxDiskCountGet(nullptr, nullptr); }},
        {"ebox/ebox_unit_max_disk_count_get",
         [] {
             int n;
             BRENEBoxUnitMaxDiskCountGet("Gannet", &n);
         },
         "fail to read"},
        {"ebox/ebox_pmp_slot_info_get", [] { BRENEBoxPmpSlotInfoGet(nullptr, 0, nullptr, nullptr); }},
        {"ebox/ebox_pmp_slot_info_get",
         [] {
             uint32_t v;
             BRENEBoxPmpSlotInfoGet("Gannet", 1, "EMID", &v);
         },
         "fail to read"},
        // controls: bad arguments, empty slots, and a host lock that fails
        {"ebox/ebox_3xxx_power_control",
         [] {
             BRENEBoxHandle h{};
             BRENEBox3xxxPowerControl(&h, 1);
         }},
        {"ebox/ebox_3xxx_power_control",
         [] {
             BRENEBoxHandle h{};
             h.IsPowerOn = [](BRENEBoxHandle *, const uint32_t *) { return 0; };
             h.Wait = [](BRENEBoxHandle *) { return 0; };
             BRENEBox3xxxPowerControl(&h, 1);
         },
         "Wait fail"},
        {"ebox/ebox_9705_power_control", [] { BRENEBox9705PowerControl(nullptr, 1); }},
        {"ebox/ebox_9705_power_control",
         [] {
             BRENEBoxHandle h{};
             h.IsPowerOn = [](BRENEBoxHandle *, const uint32_t *) { return 0; };
             BRENEBox9705PowerControl(&h, 1);
         }},
        {"ebox/ebox_9705_power_control",
         [] {
             BRENEBoxHandle h{};
             h.IsPowerOn = [](BRENEBoxHandle *, const uint32_t *) { return 0; };
             h.GpioIndexMap = [](BRENEBoxHandle *, uint32_t) { return 0x1000u; };
             h.Wait = [](BRENEBoxHandle *) { return 0; };
             BRENEBox9705PowerControl(&h, 1);
         }},
        {"ebox/ebox_3xxx_led_raid_ready_control",
         [] {
             BRENEBoxHandle h{};
             BRENEBox3xxxLedRaidReadyControl(&h, 9);
         }},
        {"ebox/ebox_3xxx_led_raid_ready_control",
         [] {
             BRENEBoxHandle h{};
             h.Wait = [](BRENEBoxHandle *) { return 0; };
             BRENEBox3xxxLedRaidReadyControl(&h, 0);
         },
         "Wait fail"},
        {"ebox/ebox_9705_led_raid_ready_control", [] { BRENEBox9705LedRaidReadyControl(nullptr, 0); }},
        {"ebox/ebox_9705_led_raid_ready_control",
         [] {
             BRENEBoxHandle h{};
             h.GpioIndexMap = [](BRENEBoxHandle *, uint32_t) { return 0x1000u; };
             h.Wait = [](BRENEBoxHandle *) { return 0; };
             BRENEBox9705LedRaidReadyControl(&h, 0);
         }},
        {"ebox/ebox_3xxx_led_disk_status_control",
         [] {
             BRENEBoxHandle h{};
             BRENEBox3xxxLedDiskStatusControl(&h, 3, 0);
         }},
        {"ebox/ebox_9705_led_disk_status_control", [] { BRENEBox9705LedDiskStatusControl(nullptr, 3, 0); }},
        {"ebox/ebox_9705_led_disk_status_control",
         [] {
             BRENEBoxHandle h{};
             h.GpioIndexMap = [](BRENEBoxHandle *, uint32_t) { return 0x400u; };
             h.GpioRead = [](BRENEBoxHandle *, uint32_t, uint32_t *) { return 0; };
             BRENEBox9705LedDiskStatusControl(&h, 3, 0);
         }},
        {"ebox/ebox_3xxx_led_disk_status_all_control",
         [] {
             BRENEBoxHandle h{};
             BRENEBox3xxxLedDiskStatusAllControl(&h, 0);
         }},
        {"ebox/ebox_9705_led_disk_status_all_control", [] { BRENEBox9705LedDiskStatusAllControl(nullptr, 3); }},
        {"ebox/ebox_3xxx_fan_control",
         [] {
             BRENEBoxHandle h{};
             BRENEBox3xxxFanControl(&h, 0);
         }},
        {"ebox/ebox_3xxx_fan_control",
         [] {
             BRENEBoxHandle h{};
             h.Wait = [](BRENEBoxHandle *) { return 1; };
             h.Signal = [](BRENEBoxHandle *) { return 0; };
             BRENEBox3xxxFanControl(&h, 1);
         },
         "Signal fail", false},
        {"ebox/ebox_9705_fan_control", [] { BRENEBox9705FanControl(nullptr, 1); }},
        {"ebox/ebox_3xxx_psu_buzzer_mute",
         [] {
             BRENEBoxHandle h{};
             h.Wait = [](BRENEBoxHandle *) { return 0; };
             BRENEBox3xxxPsuBuzzerMute(&h);
         }},
        {"ebox/ebox_9705_psu_buzzer_mute", [] { BRENEBox9705PsuBuzzerMute(nullptr); }},
        {"ebox/ebox_9705_psu_buzzer_mute",
         [] {
             BRENEBoxHandle h{};
             h.GpioIndexMap = [](BRENEBoxHandle *, uint32_t) { return 0x400u; };
             h.Wait = [](BRENEBoxHandle *) { return 0; };
             BRENEBox9705PsuBuzzerMute(&h);
         }},
        {"ebox/ebox_3826_power_btn_disable_set", [] { BRENEBox3826PowerBtnDisableSet(nullptr, 1); }},
        {"ebox/ebox_3826_power_btn_disable_set",
         [] {
             BRENEBoxHandle h{};
             h.IsPowerBtnDisabled = [](BRENEBoxHandle *) { return 0; };
             h.Wait = [](BRENEBoxHandle *) { return 0; };
             BRENEBox3826PowerBtnDisableSet(&h, 1);
         }},
        {"ebox/ebox_9705_power_btn_disable_set", [] { BRENEBox9705PowerBtnDisableSet(nullptr, 1); }},
        {"ebox/ebox_9705_deep_sleep_led_ctl", [] { BRENEBox9705DeepSleepLedCtl(nullptr, 1); }},
        {"ebox/ebox_9705_led_disk_light", [] { BRENEBox9705LedDiskLight(nullptr, 1); }},
        {"ebox/ebox_9705_led_disk_light",
         [] {
             BRENEBoxHandle h{};
             h.GpioIndexMap = [](BRENEBoxHandle *, uint32_t) { return 0x400u; };
             h.Wait = [](BRENEBoxHandle *) { return 1; };
             h.Signal = [](BRENEBoxHandle *) { return 0; };
             BRENEBox9705LedDiskLight(&h, 1);
         }},
    };
    return cases;
}

std::string Stem(std::string name) {
    for (const char *suffix : {".cpp", ".c"}) {
        const std::string s(suffix);
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            name.resize(name.size() - s.size());
            break;
        }
    }
    return name;
}

}  // namespace

SANDBOX_TEST(
    SourceNames, RecordsAndLogPrefixesNameTheFunctionsFiles,
    [](Root &root) {
        // The virtual-machine cluster runs without its tool, so the rollback fails.
        root.File("/usr/bren/etc/ccc/cccinfo.conf", "runccc=\"yes\"\n");
        root.StandInScript(kKilledTool, "kill -9 $$\n");
        root.Symlink("/tmp/.not.dualhead", "/nowhere/marker");
        root.Symlink("/tmp/.systemdr.not.running", "/nowhere/marker");
        // A listed file outside the directory cannot be checked.
        root.File("/tmp/release/checksum.bren", "1 1 ../../etc/passwd 0 0\n");
        // A drive database that lacks one disk's model and holds another's
        // without its fields.
        root.File("/var/lib/drive_attribute/drive_attribute.db", R"({"PARTIAL": {}})");
        root.File("/run/brenstorage/disks/sata3/model", "ABSENT-MODEL\n");
        root.File("/run/brenstorage/disks/sata4/model", "PARTIAL\n");
    },
    [](const RunResult &r, Root &) {
        const auto &cases = Cases();
        const std::regex prefixed(R"(^([A-Za-z0-9_./]+)(:|\()\d+)");
        std::vector<std::vector<LogRecord>> lines(cases.size());
        std::vector<std::string> records(cases.size());
        long current = -1;
        for (const LogRecord &rec : r.logs) {
            size_t n = 0;
            char file[256];
            if (std::sscanf(rec.message.c_str(), "@case %zu", &n) == 1) {
                current = static_cast<long>(n);
            } else if (std::sscanf(rec.message.c_str(), "@record %zu %255s", &n, file) == 2 && n < cases.size()) {
                records[n] = file;
                current = -1;
            } else if (current >= 0 && static_cast<size_t>(current) < cases.size()) {
                lines[current].push_back(rec);
            }
        }
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            SCOPED_TRACE(testing::Message() << "case " << i << " (" << c.source << ")");
            ASSERT_FALSE(records[i].empty()) << "no record line\n" << r.Describe();
            bool seen = false;
            if (records[i] != "-" && c.record) {
                EXPECT_EQ(Stem(records[i]), c.source) << "record";
                seen = true;
            }
            for (const LogRecord &rec : c.log ? lines[i] : std::vector<LogRecord>{}) {
                std::smatch m;
                if (!std::regex_search(rec.message, m, prefixed)) continue;
                if (c.line && rec.message.find(c.line) == std::string::npos) continue;
                EXPECT_EQ(Stem(m[1]), c.source) << "log line: " << rec.message;
                seen = true;
                break;
            }
            EXPECT_TRUE(seen) << "neither a record nor a prefixed log line";
        }
    }) {
    const auto &cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        syslog(LOG_INFO, "@case %zu", i);
        BLIBCErrSet(0, nullptr, 0);
        cases[i].call();
        const char *file = BLIBCErrGetFile();
        syslog(LOG_INFO, "@record %zu %s", i, file ? file : "-");
    }
}
