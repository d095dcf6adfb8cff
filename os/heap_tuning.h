// How the process's heap treats large blocks. A join builds lists and texts of megabytes that
// grow and go; glibc's malloc keeps such blocks once freed (its threshold for giving a block a
// mapping of its own rises with every one freed), so the process's peak would hold them all.
#pragma once

namespace quiltera {

// From here on every block of 64 KiB or more has its own mapping, returned when it is freed.
// Call first thing in main; nothing to do where the C library isn't glibc.
void KeepLargeBlocksApart();

}  // namespace quiltera
