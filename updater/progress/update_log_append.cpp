#include <ctime>
#include <string>

#include "core/error.h"
#include "progress/progress.h"

void UpdateLogAppend(const char *szText) {
    if (!szText) return;
    char stamp[64] = "";
    std::time_t now = std::time(nullptr);
    struct tm tmNow;
    if (localtime_r(&now, &tmNow)) std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &tmNow);

    std::string line;
    try {
        line.reserve(sizeof stamp + 1 + std::char_traits<char>::length(szText));
        line.append(stamp).append("\t").append(szText);
    } catch (const std::bad_alloc &) {
        return;
    }
    (void)BLIBCErrorLogSet(UPDATE_LOG_FILE, line.c_str());
}
