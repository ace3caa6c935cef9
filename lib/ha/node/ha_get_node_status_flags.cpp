#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "core/util.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/node.h"
#include "node/node_internal.h"

namespace {

int FlagsOf(const std::string &words) {
    static const struct {
        const char *word;
        int bit;
    } kWords[] = {
        {"UNCLEAN", HA_NODE_FLAG_UNCLEAN}, {"ONLINE", HA_NODE_FLAG_ONLINE},   {"OFFLINE", HA_NODE_FLAG_OFFLINE},
        {"STANDBY", HA_NODE_FLAG_STANDBY}, {"ONFAIL", HA_NODE_FLAG_ONFAIL},   {"PENDING", HA_NODE_FLAG_PENDING},
    };
    int flags = 0;
    for (const auto &w : kWords) {
        if (words.find(w.word) != std::string::npos) flags |= w.bit;
    }
    return flags;
}

}  // namespace

namespace bren::ha::node {

std::map<std::string, int> StatusParse(FILE *fp) {
    std::map<std::string, int> hosts;
    char *line = nullptr;
    size_t cap = 0;
    bren::ScopeExit freeLine([&] { std::free(line); });
    ssize_t n;
    while ((n = ::getline(&line, &cap, fp)) >= 0) {
        std::string text(line, static_cast<size_t>(n));
        const size_t colon = text.find(':');
        if (colon == std::string::npos) continue;
        hosts[text.substr(0, colon)] = FlagsOf(text.substr(colon + 1));
    }
    return hosts;
}

}  // namespace bren::ha::node

namespace {

std::map<std::string, int> ReadStatusFile() {
    bren::UniqueFile fp(std::fopen(HA_STATE_NODE_STATUS, "r"));
    if (!fp) {
        HA_LOG(ERROR, "node", "Failed to open /tmp/ha/ha_node_status: %m");
        return {};
    }
    return bren::ha::node::StatusParse(fp.get());
}

}  // namespace

int HAGetNodeStatusFlags(const char *szHost) {
    if (!szHost) {
        HA_LOG(ERROR, "node", "%s", std::strerror(EINVAL));
        return 0;
    }
    try {
        const std::map<std::string, int> hosts = ReadStatusFile();
        const auto it = hosts.find(szHost);
        return it == hosts.end() ? 0 : it->second;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}
