// The settings store "pnQuiltera": named sections of named values that outlive the program.
// On Windows it is the registry key HKEY_CURRENT_USER\pnQuiltera (a section is a subkey); elsewhere
// the INI file pnQuiltera.ini in the user's configuration directory ($XDG_CONFIG_HOME, by default
// ~/.config). Values are the window's texts; Qt keeps them as Unicode (UTF-8 in the INI file,
// UTF-16 strings in the registry).
//
// A store is opened by constructing a SettingsStore and closed by Close() (or the destructor);
// nothing is held between an open and the next.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

class QSettings;

namespace quiltera {

class SettingsStore {
public:
    // Opens the store. One that doesn't exist yet reads as empty.
    SettingsStore();
    // Closes the store if Close() wasn't called; a failure to write is lost here, so callers
    // that write call Close().
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The stored integer, or `fallback` when the value is missing or isn't a decimal integer.
    int ReadInteger(const QString& section, const QString& name, int fallback);
    // The stored string (a stored empty string reads as empty), or `fallback` when it is missing.
    QString ReadString(const QString& section, const QString& name, const QString& fallback);
    // Store a value, replacing any earlier one; section and value are created as needed.
    void WriteInteger(const QString& section, const QString& name, int value);
    void WriteString(const QString& section, const QString& name, const QString& value);
    // The names of the values stored in `section`, in no particular order.
    QStringList ValueNames(const QString& section);

    // Writes what was stored through to the registry or the file and releases the store.
    // Throws quiltera::Error naming the store when it can't be written.
    void Close();

    // Where the store lives: the INI file `iniFile` instead of the user's own store, on every
    // platform; an empty text goes back to the user's store. For tests.
    static void SetLocation(const QString& iniFile);
    // The place the store opens: the INI file path, or the registry key on Windows.
    static QString Location();

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace quiltera
