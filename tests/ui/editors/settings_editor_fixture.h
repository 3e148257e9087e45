#pragma once

// What the tests of the settings-base editors share: a settings base built in memory for one
// device model, value dialogs that answer as the test says, the program's modal windows
// answered in order, and moving the focus as a user would.

#include "ui/editors/tlx_editor.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "model/value_dialog.h"
#include "model/value_dialogs.h"
#include "ui/kit/message_boxes.h"
#include "ui/kit/modal_seam.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

inline QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// A value dialog whose "user" is the test: showing it runs `answer` with the value and the
// target it was loaded with.
class ScriptedValueDialog final : public ValueDialog {
public:
    void setParentWindow(QObject*) override { }
    void detachFromParent() override { }
    void bringToFront() override { }
    void showDialog(bool modal) override
    {
        ++shows;
        lastModal = modal;
        if (answer)
            answer(loaded, target);
    }
    void hideDialog() override { }
    void setTarget(QObject* t) override { target = t; }
    void load(LX_TYPE* value) override { loaded = value; }

    std::function<void(LX_TYPE*, QObject*)> answer;
    int shows = 0;
    bool lastModal = false;
    LX_TYPE* loaded = nullptr;
    QObject* target = nullptr;
};

// Answers the program's modal windows (message boxes, small dialogs) in order; a window that
// comes with no answer left is rejected and noted in `unexpected`.
class ScriptedModals {
public:
    using Answer = std::function<int(QDialog&)>;

    ScriptedModals()
    {
        m_previous = ModalSeam::install([this](QDialog& dialog) {
            seen.append(textOf(dialog));
            if (m_answers.isEmpty()) {
                unexpected.append(textOf(dialog));
                return int(QDialog::Rejected);
            }
            return m_answers.takeFirst()(dialog);
        });
    }
    ~ScriptedModals() { ModalSeam::install(m_previous); }

    void expect(Answer answer) { m_answers.append(std::move(answer)); }
    void answerQuestion(int result)
    {
        expect([result](QDialog&) { return result; });
    }
    bool done() const { return m_answers.isEmpty(); }

    static QString textOf(QDialog& dialog)
    {
        if (auto* box = qobject_cast<MessageBoxBase*>(&dialog))
            return box->lbl_Text->text();
        return dialog.windowTitle();
    }

    QStringList seen;
    QStringList unexpected;

private:
    QList<Answer> m_answers;
    ModalSeam::Answerer m_previous;
};

// A settings base of one device model, built in memory, with the value dialogs installed.
class EditorBase {
public:
    explicit EditorBase(int model)
    {
        m_previousSpec = ValueDialogs::installSpec(&spec);
        m_previousGoto = ValueDialogs::installGotoMenu(&gotoMenu);
        QVERIFY(SelectModel(model));
        BuildBase(m_dir.filePath(QStringLiteral("office.lxc")));
        SettingsBase::current().messageFolder
            = m_dir.filePath(QStringLiteral("office.messages")) + QLatin1Char('/');
    }
    ~EditorBase()
    {
        DestroyBase();
        SettingsBase::current().messageFolder.clear();
        ValueDialogs::installSpec(m_previousSpec);
        ValueDialogs::installGotoMenu(m_previousGoto);
    }

    SettingsBase& base() { return SettingsBase::current(); }
    // Child `index` of a list table.
    static LX_TABLE* child(LX_TABLE* list, int index) { return asTable(list->GetRecord(index)->Type.get()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    ScriptedValueDialog spec;
    ScriptedValueDialog gotoMenu;

private:
    QTemporaryDir m_dir;
    ValueDialog* m_previousSpec = nullptr;
    ValueDialog* m_previousGoto = nullptr;
};

// Shows `editor` as an active window, so that focus moves commit as they do for a user.
inline bool showActive(QWidget* editor)
{
    editor->resize(800, 600);
    editor->show();
    editor->activateWindow();
    return QTest::qWaitForWindowActive(editor);
}

// Gives `widget` the focus (its page shown first) and waits until it has it.
inline void focusOn(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* pages
            = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            pages->setCurrentWidget(w);
    }
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(
        QApplication::focusWidget() == widget || widget->isAncestorOf(QApplication::focusWidget()), 2000);
}

// Moves the focus to `widget` without waiting for it to stay there (a refused value takes it
// back).
inline void leaveTo(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// The three device models, one row each.
inline void addModelRows()
{
    QTest::addColumn<int>("model");
    QTest::newRow("LX3103/3106") << 29;
    QTest::newRow("LX3103USB/3106USB") << 28;
    QTest::newRow("LY553USB/556USB") << 58;
}
