#pragma once

#include "mail/report.h"

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QString>

// The report of automatic mode: the list of the latest lines (at most kMaxLines, the oldest
// dropped first) and, while a log file is set, every text appended to that file in cp1251 as it
// is written: an open line and its completion form one line of the file (CR LF at its end).
//
// A report line is always one line: control characters inside a text (a line break coming
// from a base file, for instance) are shown as "?", so that no text can forge lines of the
// list or of the log. An open line that is followed by anything but its completion is ended
// in the log file first, so that two report lines never run together there.
//
// The list is a Qt item model (display role: the line as Unicode) for the automatic-mode panel.
class ReportModel : public QAbstractListModel, public Report {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 300;

    explicit ReportModel(QObject* parent = nullptr);

    void write(const QByteArray& text, ReportKind kind) override;

    // The lines of the list, oldest first, cp1251.
    const QByteArrayList& lines() const { return m_lines; }

    // The log file; an empty path turns logging off. The file is opened for appending (created
    // when missing) and closed again for every text; a file that cannot be opened is skipped
    // for that text, silently.
    void setLogFile(const QString& path);
    const QString& logFile() const { return m_logFile; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // A line was finished (a NewLine, or an open line by its CompleteLine): the whole line.
    void lineCompleted(const QByteArray& line);

private:
    void appendLine(const QByteArray& line);
    void appendToLog(const QByteArray& text, ReportKind kind);

    QByteArrayList m_lines;
    QString m_logFile;
    // The last text written to the log was an OpenLine not yet completed there.
    bool m_logLineOpen = false;
};
