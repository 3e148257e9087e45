#pragma once

#include "link/diagnostics_log.h"

#include <QAbstractTableModel>
#include <vector>

// The diagnostics log as the grid shows it: four columns "Порт", "Тип", "Время", "Сообщение",
// one row per record that the filter lets through. Every record is kept, so changing the
// filter shows or hides the records already received; a log left running for a working day
// stays a flat list of records and an index of the shown ones.
//
// Filter: system records ("*") follow the "Системные" box, records of a line follow the box of
// that line; a record for a line beyond the boxes (the device has more lines than the model)
// is always shown, under its line number.
class DiagnosticsLogModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DiagnosticsLogModel(QObject* parent = nullptr);

    enum Column { PortColumn, KindColumn, TimeColumn, MessageColumn, ColumnCount };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Adds records in the order received.
    void append(const QList<LogRecord>& records);
    void clear();
    // Every record received, shown or not.
    qsizetype recordCount() const { return static_cast<qsizetype>(m_records.size()); }
    const LogRecord& shownRecord(int row) const { return m_records[static_cast<size_t>(m_shown[static_cast<size_t>(row)])]; }

    // The filter: the "Системные" box and the boxes of lines 1 … n.
    void setSystemShown(bool shown);
    void setLineCount(int count);
    void setLineShown(int line, bool shown);
    bool isShown(const LogRecord& record) const;

    // The shown rows as the saved log's lines.
    QByteArray saveText() const;

private:
    void refilter();

    std::vector<LogRecord> m_records;
    std::vector<qint32> m_shown;
    bool m_system = false;
    std::vector<bool> m_lines;
};
