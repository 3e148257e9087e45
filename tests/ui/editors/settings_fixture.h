#pragma once

#include "ui/editors/settings_editors.h"
#include "model/current_model.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "model/message_folder.h"
#include "tables/settings_base.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

// The editor frames and value dialogs of the settings base, created once on a host panel for the
// whole test (the value types take their dialog when built, so before any base), and a settings
// base built in memory for one device model, its file in a private folder.
class SettingsEditorsFixture {
public:
    SettingsEditorsFixture()
    {
        host = std::make_unique<QWidget>();
        host->resize(700, 600);
        CreateSettingsEditors(host.get());
    }
    ~SettingsEditorsFixture()
    {
        DestroyBase();
        host.reset();
    }

    // Builds a new base for model `model` ("office.lxc" in the private folder) with its message
    // folder beside it.
    void buildBase(int model)
    {
        QVERIFY(SelectModel(model));
        const QString file = folder.filePath(QStringLiteral("office.lxc"));
        BuildBase(file);
        SettingsBase::current().messageFolder = MessageFolderFor(file);
    }

    static SettingsBase& base() { return SettingsBase::current(); }

    // The child table at `index` of a list table.
    static LX_TABLE* child(LX_TABLE* list, int index) { return asTable(list->GetRecord(index)->Type.get()); }

    // Shows `widget`'s window and waits until it is active, so focus moves as with a person.
    static bool activate(QWidget* widget)
    {
        QWidget* window = widget->window();
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    static void pressKey(QWidget* widget, Qt::Key key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &release);
    }

    QTemporaryDir folder;
    std::unique_ptr<QWidget> host;
};

// The device models every editor is tried on: the serial and USB models of one family (6 ports,
// 15 timetables, 30 profiles, 500 messages) and the other family's model (no profiles, no
// messages).
inline void addModelRows()
{
    QTest::addColumn<int>("model");
    QTest::newRow("LX3103/3106") << 29;
    QTest::newRow("LX3103USB/3106USB") << 28;
    QTest::newRow("LY553USB/556USB") << 58;
}
