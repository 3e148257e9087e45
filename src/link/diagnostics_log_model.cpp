/*
 * Every appended record is kept in m_records, and m_shown holds the indexes of those the filter
 * passes, in received order; each row is one entry of m_shown. append() adds rows only at the end,
 * while any change to the filter rebuilds m_shown in full through a model reset. Cell texts are
 * converted from cp1251, and saveText() writes only the shown rows.
 */
#include "link/diagnostics_log_model.h"

#include "model/cp1251.h"

DiagnosticsLogModel::DiagnosticsLogModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int DiagnosticsLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int DiagnosticsLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DiagnosticsLogModel::data(const QModelIndex& index, int role) const
{
    // This check must come first, because shownRecord() indexes m_shown without checking the row.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const LogRecord& record = shownRecord(index.row());
    switch (index.column()) {
    case PortColumn:
        return QString::fromLatin1(record.lineText());
    case KindColumn:
        return QString::fromLatin1(record.kindText());
    case TimeColumn:
        return Cp1251::toUnicode(record.kind == 0 ? QByteArrayLiteral("???") : record.time);
    case MessageColumn:
        return Cp1251::toUnicode(record.message);
    default:
        return {};
    }
}

QVariant DiagnosticsLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case PortColumn:
        return QStringLiteral("Порт");
    case KindColumn:
        return QStringLiteral("Тип");
    case TimeColumn:
        return QStringLiteral("Время");
    case MessageColumn:
        return QStringLiteral("Сообщение");
    default:
        return {};
    }
}

bool DiagnosticsLogModel::isShown(const LogRecord& record) const
{
    if (record.line < 0)
        return m_system;
    if (static_cast<size_t>(record.line) >= m_lines.size())
        return true;
    return m_lines[static_cast<size_t>(record.line)];
}

void DiagnosticsLogModel::append(const QList<LogRecord>& records)
{
    if (records.isEmpty())
        return;
    // Indexes are gathered first so that one contiguous insert at the end is announced; records
    // the filter hides are still stored.
    std::vector<qint32> shown;
    for (const LogRecord& record : records) {
        m_records.push_back(record);
        if (isShown(record))
            shown.push_back(static_cast<qint32>(m_records.size() - 1));
    }
    if (shown.empty())
        return;
    const int first = static_cast<int>(m_shown.size());
    // With 10 rows shown and 3 new records passing, this announces rows 10 to 12.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(shown.size()) - 1);
    m_shown.insert(m_shown.end(), shown.begin(), shown.end());
    endInsertRows();
}

void DiagnosticsLogModel::clear()
{
    beginResetModel();
    m_records.clear();
    m_records.shrink_to_fit();
    m_shown.clear();
    m_shown.shrink_to_fit();
    endResetModel();
}

void DiagnosticsLogModel::setSystemShown(bool shown)
{
    if (m_system == shown)
        return;
    m_system = shown;
    refilter();
}

void DiagnosticsLogModel::setLineCount(int count)
{
    const size_t n = static_cast<size_t>(qMax(0, count));
    if (n == m_lines.size())
        return;
    // New boxes start checked; shrinking drops boxes, so records of the dropped lines are shown
    // again.
    m_lines.resize(n, true);
    refilter();
}

void DiagnosticsLogModel::setLineShown(int line, bool shown)
{
    if (line < 0 || static_cast<size_t>(line) >= m_lines.size() || m_lines[static_cast<size_t>(line)] == shown)
        return;
    m_lines[static_cast<size_t>(line)] = shown;
    refilter();
}

void DiagnosticsLogModel::refilter()
{
    // A reset is used because a filter change can add or remove rows anywhere.
    beginResetModel();
    m_shown.clear();
    for (size_t i = 0; i < m_records.size(); ++i)
        if (isShown(m_records[i]))
            m_shown.push_back(static_cast<qint32>(i));
    endResetModel();
}

QByteArray DiagnosticsLogModel::saveText() const
{
    QByteArray text;
    for (qint32 i : m_shown)
        text += m_records[static_cast<size_t>(i)].saveLine();
    return text;
}
