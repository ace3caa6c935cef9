#pragma once

#include <cstdio>
#include <initializer_list>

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

}  // namespace bren::ha::crm
