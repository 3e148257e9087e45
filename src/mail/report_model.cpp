/*
 * Keeps the report of automatic mode as a bounded list model and copies every text into an
 * optional log file. write() cleans each text with oneLine, then either extends the last row
 * (CompleteLine) or appends a new row. It then appends the text to the log and, unless the line
 * stays open, emits lineCompleted. m_logLineOpen records across calls whether the log's last line
 * is unfinished, so the order of write() calls decides where CR LF goes in the file.
 */
#include "mail/report_model.h"

#include "model/cp1251.h"

#include <QFile>

namespace {

QByteArray oneLine(QByteArray text)
{
    for (char& c : text) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            c = '?';
    }
    return text;
}

} // namespace

ReportModel::ReportModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ReportModel::write(const QByteArray& rawText, ReportKind kind)
{
    const QByteArray text = oneLine(rawText);
    // A CompleteLine that arrives while the list is empty becomes a row of its own, so
    // m_lines.last() below always has a row to return.
    if (kind == ReportKind::CompleteLine && !m_lines.isEmpty()) {
        m_lines.last() += text;
        const QModelIndex last = index(int(m_lines.size()) - 1);
        Q_EMIT dataChanged(last, last, { Qt::DisplayRole });
    } else {
        appendLine(text);
    }
    appendToLog(text, kind);
    if (kind != ReportKind::OpenLine)
        Q_EMIT lineCompleted(m_lines.last());
}

void ReportModel::appendLine(const QByteArray& line)
{
    const int row = int(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(line);
    endInsertRows();
    // Rows are trimmed after the insertion, so the list never holds more than kMaxLines rows:
    // inserting the 301st row drops row 0.
    if (m_lines.size() > kMaxLines) {
        beginRemoveRows(QModelIndex(), 0, 0);
        m_lines.removeFirst();
        endRemoveRows();
    }
}

void ReportModel::setLogFile(const QString& path)
{
    // A different file starts with no open line, so it does not begin with a stray CR LF.
    if (path != m_logFile)
        m_logLineOpen = false;
    m_logFile = path;
}

void ReportModel::appendToLog(const QByteArray& text, ReportKind kind)
{
    if (m_logFile.isEmpty())
        return;
    QFile file(m_logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray out;
    if (m_logLineOpen && kind != ReportKind::CompleteLine)
        out += "\r\n";
    out += text;
    if (kind != ReportKind::OpenLine)
        out += "\r\n";
    // The open-line flag changes only after the whole text was written; a short or failed write
    // leaves it as it was.
    if (file.write(out) == out.size())
        m_logLineOpen = kind == ReportKind::OpenLine;
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.parent().isValid()
        || index.row() >= m_lines.size())
        return {};
    return Cp1251::toUnicode(m_lines.at(index.row()));
}
