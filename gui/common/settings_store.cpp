/*
 * Keeps named values in a QSettings object opened at Location(), each under one "section/name"
 * key. Close() syncs, releases the object and reports a failed write; no read or write may follow
 * it, as settings_ is then null. A path set with SetLocation applies to the stores constructed
 * after it.
 */
#include "gui/common/settings_store.h"

#include <QSettings>
#include <QStandardPaths>

#include "error/error.h"

namespace quiltera {
namespace {

QString& LocationOverride() {
    static QString iniFile;
    return iniFile;
}

// The slash is the group separator of QSettings: "window" and "X" give "window/X", which
// ValueNames("window") lists as "X".
QString Key(const QString& section, const QString& name) { return section + u'/' + name; }

}  // namespace

QString SettingsStore::Location() {
    if (!LocationOverride().isEmpty()) return LocationOverride();
#ifdef _WIN32
    return QStringLiteral("HKEY_CURRENT_USER\\pnQuiltera");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/pnQuiltera.ini");
#endif
}

void SettingsStore::SetLocation(const QString& iniFile) { LocationOverride() = iniFile; }

SettingsStore::SettingsStore() {
#ifdef _WIN32
    // The native format would take the override's file path for a registry key.
    const QSettings::Format format =
        LocationOverride().isEmpty() ? QSettings::NativeFormat : QSettings::IniFormat;
#else
    const QSettings::Format format = QSettings::IniFormat;
#endif
    settings_ = std::make_unique<QSettings>(Location(), format);
}

SettingsStore::~SettingsStore() = default;

int SettingsStore::ReadInteger(const QString& section, const QString& name, int fallback) {
    const QVariant value = settings_->value(Key(section, name));
    if (!value.isValid()) return fallback;
    bool ok = false;
    // Goes through text, since an INI file returns numbers as strings: " 12 " reads as 12, "12px"
    // gives the fallback.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : fallback;
}

QString SettingsStore::ReadString(const QString& section, const QString& name,
                                  const QString& fallback) {
    const QVariant value = settings_->value(Key(section, name));
    return value.isValid() ? value.toString() : fallback;
}

void SettingsStore::WriteInteger(const QString& section, const QString& name, int value) {
    settings_->setValue(Key(section, name), value);
}

void SettingsStore::WriteString(const QString& section, const QString& name, const QString& value) {
    settings_->setValue(Key(section, name), value);
}

QStringList SettingsStore::ValueNames(const QString& section) {
    settings_->beginGroup(section);
    QStringList names = settings_->childKeys();
    settings_->endGroup();
    return names;
}

void SettingsStore::Close() {
    if (!settings_) return;
    settings_->sync();
    // Status and place are taken while the object still exists.
    const QSettings::Status status = settings_->status();
    const QString where = Location();
    settings_.reset();
    if (status == QSettings::AccessError)
        throw Error("Cannot write the settings store " + where.toStdString());
}

}  // namespace quiltera
