// A test's own disk: the file system and the file access over it in one object, as a program's
// main makes them, for tests that need the real disk and nothing in between.
#pragma once

#include "fileaccess/disk_file_access.h"
#include "fs/disk_file_system.h"

namespace quiltera {

// Holds the file system, so that it is made before the file access over it.
struct LocalFileSystem {
    DiskFileSystem system;
};

class LocalDisk : private LocalFileSystem, public DiskFileAccess {
public:
    LocalDisk() : DiskFileAccess(system) {}
    // The file system under it, for what takes one (the locks, the seam's own tests).
    DiskFileSystem& System() { return system; }
};

}  // namespace quiltera
