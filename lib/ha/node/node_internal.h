#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace bren::ha::node {

// This machine's original host name and host0, host1 of ha.conf.
struct Hosts {
    std::string self;
    std::string host0;
    std::string host1;
    bool selfKnown = false;
};

// Reads the three names; a name that cannot be had stays empty (a failed
// original name is logged as "Failed to get host name").
Hosts ReadHosts();

// The node status file's lines as host -> flags; a line without ":" is
// passed over and a later line of a host replaces an earlier one.
std::map<std::string, int> StatusParse(FILE *fp);

}  // namespace bren::ha::node
