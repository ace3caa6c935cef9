#include "analysis/analysis_internal.h"

#include <strings.h>
#include <sys/stat.h>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "progress/progress.h"

namespace updater::analysis {

void ExtraMsgSet(const char *szMessage) {
    if (BLIBCFileSetKeyValue(UPDATE_MESSAGE_FILE, "extramsg", szMessage, "%s=\"%s\"\n") < 0)
        BLOG_ERR("Failed to BLIBCFileSetKeyValue" BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
}

bool PatchVersionFileUsable(const char *szPath) {
    struct stat st;
    return ::stat(szPath, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IRUSR) && st.st_size > 0;
}

bool SameUnique(const char *szSys, const char *szPatch) { return ::strncasecmp(szSys, szPatch, 128) == 0; }

}  // namespace updater::analysis
