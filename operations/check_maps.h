// The check of a workspace as an operation: it reads, never writes, and needs no locks.
#pragma once

#include "check/check.h"
#include "fileaccess/file_access.h"
#include "operations/outcome.h"

namespace quiltera {

// CheckWorkspace of `request` through `files`, its report in `findings` (notes included).
// Done whether the workspace is sound or not: the report says which. Throws quiltera::Error as
// CheckWorkspace does.
Outcome CheckMaps(const CheckRequest& request, FileAccess& files);

}  // namespace quiltera
