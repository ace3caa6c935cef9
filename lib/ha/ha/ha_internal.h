// Shared by the HA families.
#pragma once

#include <cstdio>

#include "ha/priority.h"

namespace bren::ha {

// The raised priority for one operation: raised on construction when this
// process is a raising caller, the saved set put back on destruction.
class RaisedPriority {
public:
    RaisedPriority();
    ~RaisedPriority();
    RaisedPriority(const RaisedPriority &) = delete;
    RaisedPriority &operator=(const RaisedPriority &) = delete;

private:
    int nice_ = 0;
    int ioprio_ = 0;
    int oomScoreAdj_ = HA_PRIORITY_NOT_SET;
    int oomAdj_ = HA_PRIORITY_NOT_SET;
    bool raised_ = false;
};

// The BINDING and UNBINDING values of "/tmp/.ha.status"; szWord names the
// progress in the failure line ("binding", "unbinding").  0 or -1.
int ReadProgress(const char *szKey, const char *szWord, int *pProgress);
int WriteProgress(const char *szKey, const char *szWord, int progress);

// One "%d" of an out-of-memory priority file read from fp.
bool PriorityValueRead(FILE *fp, int *pValue);

// A process command line read from fp: 1 when it is a raising caller's, 0
// when not, -1 when nothing could be read.
int CommandLineRaises(FILE *fp);

}  // namespace bren::ha
