// The steps of the directory chooser that don't need a modal box, kept apart so they can be
// tested: where the chooser opens, how a typed directory that doesn't exist is created, and the
// form of the path it hands back.
#pragma once

#include <functional>

#include <QString>

namespace quiltera {

// The directory the chooser shows first: `path` when it names an existing directory, otherwise
// the user's home directory (the default map directory exists on few machines).
QString ChooserStartDirectory(const QString& path);

// `path` with native separators (QDir::toNativeSeparators) and no trailing separator; a root
// ("/", "C:\") keeps its separator because without it it would name another place.
QString NativeDirectoryText(const QString& path);

// For a chosen `path` that doesn't exist yet: asks `agree` with the question text and, when it
// answers true, creates the directory and its missing parents. True when the directory exists
// afterwards (also when it existed already, without asking). Throws quiltera::Error naming the
// directory when the user agreed but it couldn't be created.
bool CreateChosenDirectory(const QString& path, const std::function<bool(const QString&)>& agree);

}  // namespace quiltera
