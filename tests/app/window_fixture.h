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

#include "app/Join.h"
#include "platform/settings_store.h"
#include "scripted_dialogs.h"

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

    TForm1& Open() {
        form = std::make_unique<TForm1>();
        return *form;
    }
    // Closes the window the way the program ends: the window is destroyed.
    void Close() { form.reset(); }

    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < form->ListBox1->count(); ++i)
            items.append(form->ListBox1->item(i)->text());
        return items;
    }
    void SetItems(const QStringList& items) {
        form->ListBox1->clear();
        form->ListBox1->addItems(items);
    }

    QTemporaryDir dir;
    QString storeFile;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

}  // namespace quiltera::testing
