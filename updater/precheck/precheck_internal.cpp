#include "precheck/precheck_internal.h"

#include <libgen.h>

#include <vector>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"

namespace updater::precheck {

std::string TextGet(const char *szStrings, const char *szKey, size_t cbText) {
    std::vector<char> buf(cbText, '\0');
    if (BLIBCFileGetKeyValue(szStrings, szKey, buf.data(), static_cast<int>(cbText), 0) <= 0) {
        BLOG_ERR("Failed to find key " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return std::string();
    }
    return std::string(buf.data());
}

void ResultSet(const char *szKey, const char *szValue) {
    if (BLIBCFileSetKeyValue(kResultFile, szKey, szValue, nullptr) < 0) {
        BLOG_ERR("Failed to set key value " BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
    }
}

std::string Cut(std::string text, size_t cb) {
    if (cb == 0) return std::string();
    if (text.size() > cb - 1) text.resize(cb - 1);
    return text;
}

std::string TemplateFill(const std::string &tmpl, std::initializer_list<const char *> values,
                         size_t cbOut) {
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == 's') {
            if (next != values.end()) {
                if (*next) out += *next;
                ++next;
            }
            ++i;
            continue;
        }
        out += tmpl[i];
    }
    return Cut(std::move(out), cbOut);
}

std::string DirName(const char *szPath) {
    std::string copy(szPath ? szPath : "");
    return std::string(::dirname(copy.data()));
}

}  // namespace updater::precheck
