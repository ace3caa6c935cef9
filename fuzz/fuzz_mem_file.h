// An anonymous memory file that holds one fuzz input, for readers that take
// a path: they reach it through /proc/self/fd, so nothing on disk is
// touched.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct MemFile {
    int fd = memfd_create("fuzz", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);

    // The file holds exactly these bytes afterwards.
    bool Fill(const void *data, size_t size) const {
        return fd >= 0 && ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
    }
};
