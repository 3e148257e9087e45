#pragma once

#include <QList>
#include <QWidget>

class DeviceLink;
class DiagnosticsLogModel;
class DiagnosticsSession;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableView;

// The panel of the operations window for the diagnostics log: the grid of records, the filter
// ("Системные" and one box per line of the model), "Старт", "Стоп", "Закрыть", "Очистить лог"
// and "Записать в файл". "Старт" runs the log until "Стоп" or "Закрыть"; the port is open only
// while it runs. Closing the window while the log runs ends the run first, then closes.
class DiagnosticsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsPanel(QWidget* parent = nullptr);
    ~DiagnosticsPanel() override;

    // The link the log runs on. Not owned.
    void setLink(DeviceLink* link) { m_link = link; }
    // As many line boxes as the model has lines (surplus removed from the end, new ones
    // ticked); "Старт" and "Закрыть" enabled, "Стоп" disabled.
    void prepare(int lineCount);
    bool running() const { return m_session != nullptr; }
    // Escape or the window's close button: "Закрыть" (while the log runs, it ends the run and
    // the window closes after it). True when the window may close at once.
    bool closeByWindow();

    DiagnosticsLogModel* model() const { return m_model; }

    QTableView* grd_Log;
    QGroupBox* gb_Filter;
    QCheckBox* ch_SysMsgs;
    QList<QCheckBox*> portBoxes;
    QPushButton* bt_LogStart;
    QPushButton* bt_LogPause;
    QPushButton* bt_LogClose;
    QPushButton* bt_LogClear;
    QPushButton* bt_LogSave;

    void bt_LogStartClick();
    void bt_LogPauseClick();
    void bt_LogCloseClick();
    void bt_LogClearClick();
    void bt_LogSaveClick();

Q_SIGNALS:
    // The window should close.
    void closeRequested();

private:
    QCheckBox* addPortBox(int line);
    void updateSaveButtons();
    void setBusyCursor(bool busy);

    DeviceLink* m_link = nullptr;
    DiagnosticsLogModel* m_model;
    DiagnosticsSession* m_session = nullptr;
    bool m_busyCursor = false;
};
