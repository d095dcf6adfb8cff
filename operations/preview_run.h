// The window's preview of a join or an unjoin (Tools, "Preview Join...", "Preview Unjoin..."):
// the dry run of the operation as its button would run it, without the settings round trip and
// without showing anything, in the terms of the preview dialog.
#pragma once

#include <filesystem>
#include <string>

#include "fileaccess/file_access.h"
#include "initext/string_list.h"
#include "run/preview.h"

namespace quiltera {

// The dry run of the join (or, with `join` false, the unjoin) of `mainDir` and the working
// list the button built, over `disk`, refused where the real run would be (the locks, an
// unfinished set in `root`). The refusal is the outcome's failure, without a remedy: the
// dialog's own buttons are the way on. An error is the outcome's too, with what the run would
// have written before it. Throws quiltera::Error when the plan or the guard can't be made.
Preview PreviewSourceMaps(bool join, const std::string& mainDir, StringList workingList,
                          FileAccess& disk, const std::filesystem::path& root);

}  // namespace quiltera
