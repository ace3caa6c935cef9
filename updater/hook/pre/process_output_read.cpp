#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "hook/hook.h"

namespace {

constexpr size_t kChunk = 1024;

}  // namespace

int ProcessOutputRead(FILE *fp, char **ppBuf) {
    if (!fp || !ppBuf || *ppBuf) {
        BLOG_ERR("Bad parameters");
        return 0;
    }
    char *buf = static_cast<char *>(std::calloc(kChunk, 1));
    if (!buf) {
        BLOG_ERR("Can't calloc: %m");
        return 0;
    }
    size_t filled = 0;
    for (;;) {
        const size_t n = std::fread(buf + filled, 1, kChunk, fp);
        if (n == kChunk) {
            char *grown = static_cast<char *>(std::realloc(buf, filled + 2 * kChunk));
            if (!grown) {
                BLOG_ERR("Can't realloc: %m");
                std::free(buf);
                return 0;
            }
            buf = grown;
            filled += kChunk;
            continue;
        }
        if (std::ferror(fp)) {
            BLOG_ERR("Can't read from pipe: %m");
            std::free(buf);
            return 0;
        }
        filled += n;
        break;
    }
    buf[filled] = '\0';
    char *shrunk = static_cast<char *>(std::realloc(buf, filled + 1));
    if (!shrunk) {
        BLOG_ERR("Can't realloc: %m");
        std::free(buf);
        return 0;
    }
    *ppBuf = shrunk;
    return static_cast<int>(filled + 1);
}
