// The informative text under the question the Join and Unjoin buttons ask first: what the run
// would do, to which main map, with how many maps of the list and the first of their names.
// Made from the window's own texts alone: nothing is read before the user says Yes.
#pragma once

#include <QString>
#include <QStringList>

#include "gui/main_window/working_list.h"

namespace quiltera {

// "Join 4 maps into the main map D:\Main: Coast, Hills, Lakes and 1 more." For the join the
// items equal to the main map directory (letter case ignored) are left out, as its working list
// leaves them out; the unjoin ("Unjoin 2 maps of the main map ...") counts every item. A map is
// named by the last part of its path.
QString RunPromptNote(WorkingListRule rule, const QString& mainDir, const QStringList& items);

}  // namespace quiltera
