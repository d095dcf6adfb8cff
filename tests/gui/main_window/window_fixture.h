// A main window on a temporary settings store with scripted dialogs.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QFileInfo>
#include <QListWidget>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gui/common/settings_store.h"
#include "gui/main_window/main_window.h"
#include "scripted_dialogs.h"
#include "tests/support/local_disk.h"

namespace quiltera::testing {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        storeFile = dir.filePath(QStringLiteral("pnQuiltera.ini"));
        SettingsStore::SetLocation(storeFile);
        SetAppDialogs(&dialogs);
    }
    void TearDown() override {
        form.reset();
        SetAppDialogs(nullptr);
        SettingsStore::SetLocation(QString());
    }

    // Values put into the store's "join" section before the window starts.
    void Store(const std::map<QString, QString>& values) {
        QSettings settings(storeFile, QSettings::IniFormat);
        for (const auto& [name, value] : values) settings.setValue("join/" + name, value);
    }
    // A value of the store's "join" section; nullopt when missing.
    std::optional<QString> Stored(const QString& name) const {
        QSettings settings(storeFile, QSettings::IniFormat);
        const QVariant value = settings.value("join/" + name);
        if (!value.isValid()) return std::nullopt;
        return value.toString();
    }
    bool StoreWritten() const { return QFileInfo::exists(storeFile); }

    MainWindow& Open() {
        form = std::make_unique<MainWindow>(disk);
        return *form;
    }
    // Closes the window the way the program ends: the window is destroyed.
    void Close() { form.reset(); }

    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < form->sourceMapList_->count(); ++i)
            items.append(form->sourceMapList_->item(i)->text());
        return items;
    }
    void SetItems(const QStringList& items) {
        form->sourceMapList_->clear();
        form->sourceMapList_->addItems(items);
    }

    QTemporaryDir dir;
    QString storeFile;
    ScriptedDialogs dialogs;
    LocalDisk disk;  // the window's, made before it and gone after it
    std::unique_ptr<MainWindow> form;
};

}  // namespace quiltera::testing
