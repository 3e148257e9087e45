#pragma once

#include "model/cp1251.h"
#include "ui/kit/modal_seam.h"

#include <QByteArrayList>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QtTest>
#include <deque>
#include <functional>

// Answers the program's modal windows in a test, in the order they come: each step gets the
// dialog (filled, its focus set) and answers its result. A window that comes when no step is
// left is recorded and answered 0, so a test never hangs on a box. The window titles seen are
// kept; installed for the fixture's lifetime.
class ModalScript {
public:
    using Step = std::function<int(QDialog&)>;

    ModalScript()
    {
        m_previous = ModalSeam::install([this](QDialog& dialog) {
            titles.append(dialog.windowTitle());
            texts.append(visibleText(dialog));
            if (m_steps.empty()) {
                ++unexpected;
                return 0;
            }
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            return step(dialog);
        });
    }
    ~ModalScript() { ModalSeam::install(std::move(m_previous)); }

    void add(Step step) { m_steps.push_back(std::move(step)); }
    // A step that answers `result` without touching the dialog.
    void answer(int result)
    {
        add([result](QDialog&) { return result; });
    }
    int pending() const { return static_cast<int>(m_steps.size()); }

    // The text of the dialog's "lbl_Text" label, or of its first label with text.
    static QString visibleText(QDialog& dialog)
    {
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("lbl_Text")))
            return label->text();
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        for (QLabel* label : labels)
            if (!label->text().isEmpty() && label->objectName() != QLatin1String("qt_msgbox_label"))
                return label->text();
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            return label->text();
        return QString();
    }

    QStringList titles;
    QStringList texts;
    int unexpected = 0;

private:
    std::deque<Step> m_steps;
    ModalSeam::Answerer m_previous;
};

// Answers the file dialogs in order; each answer is a path (empty: cancelled). The requests
// seen are kept.
class FileScript {
public:
    FileScript()
    {
        m_previous = FileDialogSeam::install([this](const FileDialogRequest& request) {
            requests.append(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~FileScript() { FileDialogSeam::install(std::move(m_previous)); }

    QStringList answers;
    QList<FileDialogRequest> requests;

private:
    FileDialogSeam::Chooser m_previous;
};

inline QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
