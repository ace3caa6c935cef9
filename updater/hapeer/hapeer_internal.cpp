#include "hapeer/hapeer_internal.h"

#include <fcntl.h>
#include <json-c/json.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "core/file.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "ha/ha.h"
#include "ha/internal.h"
#include "hapeer/hapeer.h"

namespace updater::hapeer {

const Layout kPackageLayout = {HA_PKG_BRENHA, HA_PKG_HANDLE_AIS, HA_PKG_RSYNC_PW_ARG};
const Layout kBuiltinLayout = {HA_BUILTIN_BRENHA, HA_BUILTIN_HANDLE_AIS, HA_BUILTIN_RSYNC_PW_ARG};

namespace {

struct JsonPut {
    void operator()(json_object *obj) const { json_object_put(obj); }
};
using JsonOwner = bren::Owner<json_object, JsonPut>;

// The output of `tool arg`, up to cbMax bytes, split by reader.
template <typename Reader>
bool ToolRead(const char *szTool, const char *szArg, Reader read) {
    FILE *fp = BLIBCPopen(szTool, "r", szArg, static_cast<const char *>(nullptr));
    if (!fp) return false;
    const bool ok = read(fp);
    BLIBCPclose(fp);
    return ok;
}

// The handler copy is created by root in the HA state folder below /tmp
// and then runs as root on the peer: the folder must be root's own where
// nobody else can swap the file, and the file is made anew, never followed
// through a link.
bool HandlerCopy(const char *szSource) {
    if (!bren::UniqueFd(bren::ha::StateDirOpen())) return false;
    bren::UniqueFd in(::open(szSource, O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (!in || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    bren::UniqueFd out(bren::CreateFreshNoFollow(HAPEER_HANDLER_COPY, O_WRONLY, 0700));
    if (!out) return false;
    // rsync keeps the mode on the peer, where the script must stay runnable.
    if (::fchmod(out.get(), st.st_mode & 0777) != 0) return false;
    char buf[8192];
    for (;;) {
        const ssize_t n = BLIBCProcRead(in.get(), buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) break;
        if (!bren::WriteAll(out.get(), buf, static_cast<size_t>(n))) return false;
    }
    return ::close(out.release()) == 0;
}

// Branch "P_CHKREQ": checks a patch on the peer and answers the requester
// with "P_CHKRES", its pid and the result code (0 success, 1 upgrade not
// allowed, 2 not enough volume space, 3 patch check failed).
constexpr const char kPatchCheckBody[] = R"SH("P_CHKREQ")
    {
        log "[check patch_new]"
        fail_msg="brenupgrade --check-pat fail"
        cmd_file="$1"
        req_pid=$(head -c 16 "$cmd_file" | tail -c 8 | tr -d ' ')
        patch=$(tail -c +17 "$cmd_file" | head -c 496 | tr -d '\000')
        resp="/tmp/ha/.ha.patch.check.$$"
        # put_file NAME FORMAT ARG...: NAME holds the printf text, or 1.
        # Another user may plant a link, FIFO or folder at a name in /tmp at
        # any moment, so the text goes into a fresh file beside it that is
        # then renamed onto the name, which replaces a link and never writes
        # through it.  A mv without -T would move the file into a folder at
        # the name: there it moves only onto a name just found free, and the
        # name must be a regular file and no link afterwards.
        put_file() {
            put_name="$1"
            shift
            put_tmp=$(mktemp "$put_name.XXXXXX") || return 1
            if printf "$@" > "$put_tmp" && chmod 644 "$put_tmp" &&
                { mv -fT -- "$put_tmp" "$put_name" 2>/dev/null ||
                    { rm -f -- "$put_name"; [ ! -e "$put_name" ] && [ ! -L "$put_name" ] &&
                        mv -f -- "$put_tmp" "$put_name"; }; } &&
                [ -f "$put_name" ] && [ ! -L "$put_name" ]; then
                return 0
            fi
            rm -f -- "$put_tmp"
            return 1
        }
        hook_check_pat() {
            reply=$(/usr/bren/bin/brenwebapi --exec api=BREN.Core.Upgrade method=status 2>/dev/null)
            allow=$(printf '%s' "$reply" | jq -r .data.allow_upgrade 2>/dev/null)
            if [ "$allow" != "true" ]; then
                brenha_log error "$reply"
                case "$reply" in
                *"no enough volume space"*)
                    brenha_log notice "$(/bin/df -h)"
                    return 2;;
                esac
                return 1
            fi
            out=$(/usr/bren/sbin/brenupgrade --check-pat "$1" 2>&1)
            if [ $? -ne 0 ]; then
                brenha_log notice "check patch failed"
                brenha_log notice "$out"
                return 3
            fi
            return 0
        }
        put_file "$resp" 'P_CHKRES\n%s\n' "$req_pid"
        size=$(wc -c < "$patch" 2>/dev/null)
        size=${size:-0}
        if [ "$(/usr/bren/bin/brengetkeyvalue /etc.defaults/VERSION productversion)" != "6.2.2" ]; then
            size=$((size / 2))
        fi
        # The check reads the size from this name: without it in place the
        # check would read whatever was planted there, so it counts as failed.
        if put_file /tmp/server.pat.size '%s\n' "$size"; then
            hook_check_pat "$patch"
            ret=$?
            if [ $ret -ne 0 ]; then
                log "move patch and try again"
                moved="/run/$patch"
                /bin/mkdir -p "$(dirname -- "$moved")"
                /bin/mv -f -- "$patch" "$moved"
                patch="$moved"
                hook_check_pat "$patch"
                ret=$?
            fi
        else
            ret=3
        fi
        rm -f /tmp/server.pat.size
        if [ $ret -ne 0 ]; then
            log "check-pat failed: $fail_msg"
            brenha_log notice "$(/bin/df -h)"
            rm -f -- "$patch"
        fi
        if put_file "$resp" 'P_CHKRES\n%s\n%s' "$req_pid" "$ret"; then
            crm_node --node="$REMOTE_HOST" --mesg="-fIlE-:$resp"
        fi
        rm -f -- "$resp" "$cmd_file"
    }&
    ;;)SH";

// Branch "START   ": starts the passive node's upgrade, by the HA tool on
// packages that know how, else by the upgrade tool on the pushed patch.
constexpr const char kPassiveStartBody[] = R"SH("START   ")
    {
        log "[upg start for passive_vks]"
        /sbin/initctl stop pkg-brenha-upgrade-passive-prestart
        pkg_ver=$(/usr/bren/bin/brengetkeyvalue /var/packages/HighAvailability/INFO version | cut -d- -f2)
        if [ "${pkg_ver:-0}" -gt 556 ] 2>/dev/null; then
            "$HA_BIN" --upg-start-passive
        else
            log "upgrade passive by modified ais"
            rm -f /var/lib/ha/ha.upg
            /usr/bren/bin/brensetkeyvalue /var/lib/ha/ha.upg role passive
            # The HA cache lies in world-writable /tmp: it is believed only as
            # root's own regular file of one link that neither group nor
            # others may write, and such a file nobody else can swap there.
            # ls -ln is POSIX and in every minimal toolset, where stat -c or
            # find -perm / may be missing; its fields are the type and modes,
            # the link count and the owner's id.
            ha_conf_trusted() (
                set -f
                set -- $(ls -ldn /tmp/.ha.conf 2>/dev/null)
                case "$1" in -????-??-*) ;; *) exit 1;; esac
                [ "$2" = 1 ] && [ "$3" = 0 ]
            )
            if ha_conf_trusted &&
                [ "$(/usr/bren/bin/brengetkeyvalue /tmp/.ha.conf is_hybrid)" = "true" ]; then
                patch="/upd@te_passv.pat"
            else
                patch="/user@example.com"
            fi
            if [ "$(/usr/bren/bin/brengetkeyvalue /etc.defaults/VERSION productversion)" = "6.2" ]; then
                rm -f /var/lib/ha/upg.passive.constraint
            fi
            if [ -e "$patch" ]; then
                "$HA_BIN" --upg-start-passive
            else
                patch="/run/$patch"
                if ! /usr/bren/sbin/brenupgrade --patch "$patch"; then
                    brenha_log error "fail to brenupgrade --patch $patch"
                    "$HA_BIN" --unbind-local
                fi
            fi
        fi
    }&
    ;;)SH";

// Branch "UPDT_PRE": once the patch is on the peer and the node is in
// standby, keeps the peer from being marked busy until it is back online.
constexpr const char kUpgradePrepareBody[] = R"SH("UPDT_PRE")
    {
        log "[UPDT_PRE]"
        node=$("$HA_PREFIX/sbin/brenha" --local-name)
        while :; do
            if [ -e /user@example.com ] || [ -e /upd@te_passv.pat ]; then
                /bin/crm status | grep standby | grep -qwF -- "$node" && break
            fi
            sleep 1
        done
        while :; do
            i=0
            while [ $i -lt 10 ]; do
                rm -f /tmp/ha/ha_remote_busy
                sleep 1
                i=$((i + 1))
            done
            /bin/crm status | grep Online | grep -qwF -- "$node" && break
        done
    }&
    ;;)SH";

}  // namespace

bool PackageInstalled() {
    struct stat st;
    return ::stat(HA_PKG_INFO, &st) == 0;
}

bool ActiveNode() { return HAIsRunning() == 1 && HAIsRoleActive() == 1; }

namespace {

// The first word (at most cbMax characters) of what `tool arg` prints;
// false for none.
bool ToolWord(const char *szTool, const char *szArg, size_t cbMax, std::string *pOut) {
    return ToolRead(szTool, szArg, [&](FILE *fp) {
        std::vector<char> buf(cbMax + 1, '\0');
        const std::string format = "%" + std::to_string(cbMax) + "s";
        if (std::fscanf(fp, format.c_str(), buf.data()) != 1 || buf[0] == '\0') return false;
        pOut->assign(buf.data());
        return true;
    });
}

}  // namespace

bool ToolLine(const char *szTool, const char *szArg, size_t cbMax, std::string *pOut) {
    return ToolRead(szTool, szArg, [&](FILE *fp) {
        std::vector<char> buf(cbMax + 1, '\0');
        if (!BLIBCProcFgets(buf.data(), static_cast<int>(buf.size()), fp) || buf[0] == '\0') return false;
        pOut->assign(buf.data());
        return true;
    });
}

int PeerPrepare(const Layout &layout, Peer *pPeer) {
    std::string status;
    if (!ToolWord(layout.szBrenha, "--status", 63, &status)) {
        BLOG_ERR("Failed to get HA status");
        return -1;
    }
    if (status != "healthy") {
        BLOG_ERR("HA is not healthy(%s), skip run pre hook", status.c_str());
        return 0;
    }
    if (!ToolWord(layout.szBrenha, "--remote-name", 1023, &pPeer->name)) {
        BLOG_ERR("Failed to get remote host name");
        return -1;
    }
    if (!ToolLine(layout.szBrenha, "--remote-drbdip", 1023, &pPeer->drbdAddress)) {
        BLOG_ERR("Failed to get remote drbd ip");
        return -1;
    }
    if (!HandlerCopy(layout.szHandler)) {
        BLOG_ERR("Failed to recover file: %s", HAPEER_HANDLER_COPY);
        return -1;
    }
    return 1;
}

bool NotStarted(int result) { return result == -1 || result == 255; }

bool BranchInsert(const std::string &expression) {
    if (NotStarted(BLIBCExec("/bin/sed", "-i", expression.c_str(), HAPEER_HANDLER_COPY, nullptr))) {
        BLOG_ERR("Failed to sed file: %s", HAPEER_HANDLER_COPY);
        return false;
    }
    return true;
}

bool HandlerPush(const Layout &layout, const Peer &peer) {
    char szDest[1024 + 32];
    const int n = std::snprintf(szDest, sizeof szDest, HAPEER_RSYNC_DEST_FMT, peer.drbdAddress.c_str());
    if (n < 0 || static_cast<size_t>(n) >= sizeof szDest ||
        BLIBCExecl(HAPEER_RSYNC, PROC_FORK_DEFAULT, HAPEER_RSYNC_PORT_ARG, "-ltsRcp", layout.szRsyncPwArg,
                   HAPEER_HANDLER_COPY, szDest, static_cast<const char *>(nullptr)) != 0) {
        BLOG_ERR("Failed to sync the updated handle ais file to remote");
        return false;
    }
    return true;
}

namespace {

// "/anchor/i" followed by body, in GNU sed's one-line form.
std::string SedInsert(const char *szAnchor, const char *szBody) {
    // In sed's inserted text a backslash escapes the next character and
    // "\n" ends a line.
    std::string expr = std::string("/") + szAnchor + "/i";
    for (const char *p = szBody; *p; ++p) {
        if (*p == '\\') expr += "\\\\";
        else if (*p == '\n') expr += "\\n";
        else expr += *p;
    }
    return expr;
}

}  // namespace

std::string PatchCheckBranch() { return SedInsert("\"P_CHKREQ\")", kPatchCheckBody); }
std::string PassiveStartBranch() { return SedInsert("\"START   \")", kPassiveStartBody); }
std::string UpgradePrepareBranch() { return SedInsert("\"STRUCT  \")", kUpgradePrepareBody); }

bool JsonBool(const char *szText, const char *szObject, const char *szMember, bool *pValue) {
    JsonOwner root(json_tokener_parse(szText));
    json_object *obj = root.get();
    if (!json_object_is_type(obj, json_type_object)) return false;
    if (szObject && (!json_object_object_get_ex(obj, szObject, &obj) || !json_object_is_type(obj, json_type_object))) {
        return false;
    }
    json_object *value = nullptr;
    if (!json_object_object_get_ex(obj, szMember, &value) || !json_object_is_type(value, json_type_boolean)) {
        return false;
    }
    *pValue = json_object_get_boolean(value) != 0;
    return true;
}

}  // namespace updater::hapeer
