// The HA package that runs the pair lies outside this system: these are its
// tools and the state files its daemons keep, in one place.  The HA library
// and the upgrade's HA hooks only run these tools and read these files.
#pragma once

// Package prefix and its tool folders.
#define HA_PKG_ROOT "/var/packages/HighAvailability"
#define HA_PKG_TARGET HA_PKG_ROOT "/target"
#define HA_PKG_INFO HA_PKG_ROOT "/INFO"
#define HA_PKG_BIN_DIR HA_PKG_TARGET "/usr/bin/"
#define HA_PKG_SBIN_DIR HA_PKG_TARGET "/sbin/"
#define HA_PKG_OCF_ROOT HA_PKG_TARGET "/lib/ocf/"

// Cluster resource manager tools: exit status 0 on success.
#define HA_PKG_CRM HA_PKG_BIN_DIR "crm"
#define HA_PKG_CRM_RESOURCE HA_PKG_BIN_DIR "crm_resource"
#define HA_PKG_CIBADMIN HA_PKG_BIN_DIR "cibadmin"
#define HA_PKG_CRM_NODE HA_PKG_BIN_DIR "crm_node"
#define HA_PKG_COROSYNC_OBJCTL HA_PKG_BIN_DIR "corosync-objctl"
// Other places of the message tool.
#define HA_CRM_NODE_USR_LOCAL "/usr/local/bin/crm_node"
#define HA_CRM_NODE_USR "/usr/bin/crm_node"
#define HA_CRM_NODE_BIN "/bin/crm_node"

// Address agent: "start" and "stop" with the resource's parameters in the
// environment.
#define HA_PKG_IPADDR2 HA_PKG_OCF_ROOT "resource.d/brenmoor/IPaddr2"

// The HA tool and the remote-command handler script of the package and of
// the built-in HA.
#define HA_PKG_BRENHA HA_PKG_SBIN_DIR "brenha"
#define HA_PKG_HANDLE_AIS HA_PKG_SBIN_DIR "handle_ais.sh"
#define HA_PKG_RSYNC_PW_ARG "--password-file=" HA_PKG_ROOT "/etc/confsync/rsync.pw"
#define HA_BRENHA_USR_LOCAL "/usr/local/bin/brenha"
#define HA_BUILTIN_ROOT "/usr/bren/brenha"
#define HA_BUILTIN_BRENHA HA_BUILTIN_ROOT "/sbin/brenha"
#define HA_BUILTIN_HANDLE_AIS HA_BUILTIN_ROOT "/sbin/handle_ais.sh"
#define HA_BUILTIN_RSYNC_PW_ARG "--password-file=" HA_BUILTIN_ROOT "/etc/confsync/rsync.pw"

// The package's copy of the HA configuration.
#define HA_PKG_CONF HA_PKG_TARGET "/etc/ha.conf"

// State files written by the package.  Their existence or content is read
// as each reader states; the doubled slashes are the paths as used.
#define HA_STATE_RUNNING "/tmp/.ha.running"
#define HA_STATE_ROLE_ACTIVE "/tmp/ha_role_active"
#define HA_STATE_DIR "/tmp/ha/"
#define HA_STATE_NODE_STATUS "/tmp/ha/ha_node_status"
#define HA_STATE_PACEMAKER_PID "/var/run/pacemaker.pid"
#define HA_STATE_COROSYNC_PID "/var/run/corosync.pid"
#define HA_STATE_IP_LOCAL "/var/lib/ha//ip.local"
#define HA_STATE_IP_REMOTE "/var/lib/ha//ip.remote"
#define HA_STATE_SAFEMODE_INFO "/var/lib/ha/ha.safemode.info"
#define HA_STATE_PASSIVE_BINDING "/tmp/.ha_passive_is_binding"
#define HA_STATE_HOSTNAME_ORIGINAL_TMP "/tmp/.ha.hostname.original"
#define HA_STATE_HOSTNAME_ORIGINAL "/var/lib/ha/ha.hostname.original"

// Written by this library: HA found off on this machine (a negative cache
// until something outside removes it).
#define HA_STATE_NOT_RUNNING "/tmp/.ha.not.running"
