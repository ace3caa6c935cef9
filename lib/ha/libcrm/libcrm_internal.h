#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <set>
#include <string>

#include "core/list.h"

#include "core/proc.h"

namespace bren::ha::crm {

// XPath, XML and id texts.
constexpr int kTextMax = 1024;

// Runs a tool by absolute path with these arguments (the first is the
// path) and waits: its exit status, or -1.
int Run(std::initializer_list<const char *> args);

// A cibadmin query: 1 when it exits 0 ("found"), else 0.
int CibFound(std::initializer_list<const char *> args);

// The cluster-operation lock while alive; a lock that cannot be had is
// logged with szFailure and the operation goes on without it.
class OperationLock {
public:
    explicit OperationLock(const char *szFailure);
    ~OperationLock();
    OperationLock(const OperationLock &) = delete;
    OperationLock &operator=(const OperationLock &) = delete;

private:
    FILE *handle_ = nullptr;
};

// The host name of a node type into a 64-byte buffer; false when it has none.
bool NodeHost(int nodeType, char *szHost);

// One line of crm_resource --locate ("resource X is running on: host"):
// the host begins two characters after the first ":" and ends at the next
// blank; it is added to hosts.  The line is trimmed in place.
void LocateLineRead(char *line, std::set<std::string> &hosts);

// One line of crm_node --list ("<id> <name> <state>"): the name of a member
// that is not lost is added to names.  ppFields is the caller's scratch
// list; false when the line cannot be split.
bool NodeLineRead(char *line, SzList **ppFields, std::set<std::string> &names);

// Hands each line of fp to onLine (which may cut it) until onLine returns
// false, leaving fp open: true when every line was read and taken.
template <typename OnLine>
bool ReadLines(FILE *fp, OnLine onLine) {
    char *line = nullptr;
    size_t cap = 0;
    bool ok = true;
    try {
        while (ok && ::getline(&line, &cap, fp) >= 0) ok = onLine(line);
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    std::free(line);
    return ok && !std::ferror(fp);
}

// Hands each output line of a tool opened with BLIBCPopen to onLine (which
// may cut it) until onLine returns false, then closes the stream: the
// tool's exit status, or -1 when the output could not be read whole, a line
// was refused or could not be stored, or the tool did not exit normally.
template <typename OnLine>
int ReadOutput(FILE *fp, OnLine onLine) {
    const bool ok = ReadLines(fp, onLine);
    const int status = BLIBCPclose(fp);
    if (!ok || status < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace bren::ha::crm
