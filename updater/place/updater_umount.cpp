#include <new>
#include <string>

#include "core/util.h"
#include "place/place.h"
#include "place/place_internal.h"
#include "updater.h"

int UpdaterUmount(const char *szMountPoint) {
    try {
        // The installer's ramdisk has nothing mounted below the point; the
        // installed system may have.
        std::string command = g_fNetInstall ? "/bin/umount -f " : "/bin/umount -R ";
        command += bren::ShellQuote(szMountPoint);
        return updater::place::ShellStatus(command.c_str());
    } catch (const std::bad_alloc &) {
        return -1;
    }
}
