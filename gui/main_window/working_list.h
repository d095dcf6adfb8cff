// The working list that the Join and Unjoin buttons hand to the core: the source map list as
// directory texts in the core's encoding (UTF-8, the platform's own form of a path).
#pragma once

#include <QString>
#include <QStringList>

#include "fileaccess/file_access.h"
#include "initext/string_list.h"

namespace quiltera {

enum class WorkingListRule {
    // The join: an item equal to the main map directory, letter case ignored, or naming its
    // directory under another spelling, is left out (JoinWorkingList).
    LeaveOutMainDir,
    // The unjoin: every item goes in.
    AllItems,
};

// The items of the source map list in their order, top first, duplicates kept, filtered by
// `rule`; a directory's identity is asked of `files`.
StringList BuildWorkingList(FileAccess& files, const QString& mainDir, const QStringList& items,
                            WorkingListRule rule);

}  // namespace quiltera
