/*
 * Turns the list items into UTF-8 strings in their order, then passes them to JoinWorkingList for
 * the join or returns them all for the unjoin, which makes no use of `files`.
 */
#include "gui/main_window/working_list.h"

#include <string>
#include <vector>

#include "join/map_files.h"

namespace quiltera {

StringList BuildWorkingList(FileAccess& files, const QString& mainDir, const QStringList& items,
                            WorkingListRule rule) {
    std::vector<std::string> sources;
    sources.reserve(items.size());
    for (const QString& item : items) sources.push_back(item.toStdString());
    if (rule == WorkingListRule::LeaveOutMainDir)
        return JoinWorkingList(files, mainDir.toStdString(), sources);
    return StringList(sources);
}

}  // namespace quiltera
