/*
 * Shows a DiagnosticsLogModel in a fixed-size table next to a filter box and buttons, and runs a
 * DiagnosticsSession on the link when "Старт" is pressed. The session runs inside the click
 * handler. While it does, m_session points at it, so "Стоп", "Закрыть" and window closing can
 * reach it. The session's callbacks switch the busy cursor and "Стоп" and append records to the
 * model. Row inserts and resets in the model drive whether clearing and saving are enabled.
 * prepare sizes the filter to the model's line count.
 */
#include "ui/link/diagnostics_panel.h"

#include "link/device_claim.h"
#include "link/device_link.h"
#include "link/diagnostics_log_model.h"
#include "link/diagnostics_session.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/warning_question.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int kGridWidth = 600;
constexpr int kGridHeight = 330;
constexpr int kBoxStep = 25;
} // namespace

DiagnosticsPanel::DiagnosticsPanel(QWidget* parent)
    : QWidget(parent)
    , m_model(new DiagnosticsLogModel(this))
{
    setObjectName(QStringLiteral("pn_Log"));
    auto* layout = new QHBoxLayout(this);

    grd_Log = new QTableView(this);
    grd_Log->setObjectName(QStringLiteral("grd_Log"));
    grd_Log->setModel(m_model);
    grd_Log->setFixedSize(kGridWidth, kGridHeight);
    grd_Log->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd_Log->setSelectionMode(QAbstractItemView::SingleSelection);
    grd_Log->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_Log->setWordWrap(false);
    grd_Log->verticalHeader()->hide();
    // Fixed row heights and column widths: a day's log never makes the view measure its rows.
    grd_Log->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grd_Log->verticalHeader()->setDefaultSectionSize(17);
    grd_Log->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grd_Log->setColumnWidth(DiagnosticsLogModel::PortColumn, 30);
    grd_Log->setColumnWidth(DiagnosticsLogModel::KindColumn, 30);
    grd_Log->setColumnWidth(DiagnosticsLogModel::TimeColumn, 100);
    // The message column gets 600 - 170 = 430 px; the other three columns take 160.
    grd_Log->setColumnWidth(DiagnosticsLogModel::MessageColumn, kGridWidth - 170);
    layout->addWidget(grd_Log);

    auto* side = new QVBoxLayout;
    gb_Filter = new QGroupBox(QStringLiteral("Фильтр сообщений"), this);
    gb_Filter->setObjectName(QStringLiteral("gb_Filter"));
    gb_Filter->setFixedWidth(130);
    ch_SysMsgs = new QCheckBox(QStringLiteral("Системные"), gb_Filter);
    ch_SysMsgs->setObjectName(QStringLiteral("ch_SysMsgs"));
    ch_SysMsgs->move(10, 20);
    // System messages start hidden; toggling the box goes straight to the model's filter.
    ch_SysMsgs->setChecked(false);
    connect(ch_SysMsgs, &QCheckBox::toggled, m_model, &DiagnosticsLogModel::setSystemShown);
    side->addWidget(gb_Filter, 1);

    auto addButton = [&](QPushButton*& button, const char* name, const QString& caption) {
        button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        side->addWidget(button);
    };
    addButton(bt_LogStart, "bt_LogStart", QStringLiteral("Старт"));
    addButton(bt_LogPause, "bt_LogPause", QStringLiteral("Стоп"));
    addButton(bt_LogClear, "bt_LogClear", QStringLiteral("Очистить лог"));
    addButton(bt_LogSave, "bt_LogSave", QStringLiteral("Записать в файл"));
    addButton(bt_LogClose, "bt_LogClose", QStringLiteral("Закрыть"));
    layout->addLayout(side);

    // Nothing to stop, clear or save yet; updateSaveButtons turns clearing and saving on once the
    // model changes.
    bt_LogPause->setEnabled(false);
    bt_LogClear->setEnabled(false);
    bt_LogSave->setEnabled(false);
    connect(bt_LogStart, &QPushButton::clicked, this, &DiagnosticsPanel::bt_LogStartClick);
    connect(bt_LogPause, &QPushButton::clicked, this, &DiagnosticsPanel::bt_LogPauseClick);
    connect(bt_LogClose, &QPushButton::clicked, this, &DiagnosticsPanel::bt_LogCloseClick);
    connect(bt_LogClear, &QPushButton::clicked, this, &DiagnosticsPanel::bt_LogClearClick);
    connect(bt_LogSave, &QPushButton::clicked, this, &DiagnosticsPanel::bt_LogSaveClick);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DiagnosticsPanel::updateSaveButtons);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DiagnosticsPanel::updateSaveButtons);
}

DiagnosticsPanel::~DiagnosticsPanel() = default;

QCheckBox* DiagnosticsPanel::addPortBox(int line)
{
    auto* box = new QCheckBox(QStringLiteral("Порт ") + QString::number(line + 1), gb_Filter);
    box->setObjectName(QStringLiteral("ch_Port%1").arg(line + 1));
    box->move(10, 20 + kBoxStep * (line + 1));
    box->setChecked(true);
    box->show();
    // line is captured by value, so each box only switches its own line.
    connect(box, &QCheckBox::toggled, m_model, [this, line](bool on) { m_model->setLineShown(line, on); });
    return box;
}

void DiagnosticsPanel::prepare(int lineCount)
{
    // A negative count is treated as zero and removes every box.
    lineCount = qMax(0, lineCount);
    while (portBoxes.size() > lineCount)
        delete portBoxes.takeLast();
    while (portBoxes.size() < lineCount)
        portBoxes.append(addPortBox(static_cast<int>(portBoxes.size())));
    // The height covers the system box, every port box and a margin: 3 lines give 20 + 25*4 + 10 =
    // 130.
    gb_Filter->setMinimumHeight(20 + kBoxStep * (lineCount + 1) + 10);
    m_model->setLineCount(lineCount);
    // The model is synced again from the boxes, since kept boxes may have been unticked earlier.
    for (int i = 0; i < lineCount; ++i)
        m_model->setLineShown(i, portBoxes.at(i)->isChecked());
    m_model->setSystemShown(ch_SysMsgs->isChecked());
    bt_LogStart->setEnabled(true);
    bt_LogClose->setEnabled(true);
    bt_LogPause->setEnabled(false);
}

void DiagnosticsPanel::updateSaveButtons()
{
    // Clearing depends on recordCount and saving on rowCount, so each button follows its own
    // count.
    bt_LogClear->setEnabled(m_model->recordCount() > 0);
    bt_LogSave->setEnabled(m_model->rowCount() > 0);
}

void DiagnosticsPanel::setBusyCursor(bool busy)
{
    // Guarded so that each set has exactly one restore: Qt stacks override cursors, and an
    // unpaired call would leave the wait cursor on.
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void DiagnosticsPanel::bt_LogStartClick()
{
    // Ignored without a link, and ignored while a run is already going (a nested click).
    if (!m_link || m_session)
        return;
    // The device stays the log's own while it runs.
    DeviceClaim claim(m_link->PortPath());
    // A wait of 0 means a busy device fails at once instead of being waited for.
    if (!claim.take(0)) {
        ShowErrorBox(CP("Ошибка"), claim.busyMessage());
        return;
    }
    bt_LogStart->setEnabled(false);
    bt_LogPause->setEnabled(false);

    DiagnosticsSession session(*m_link);
    // streaming means the device is sending, so the busy cursor goes and "Стоп" is offered; ending
    // means the run is winding down, so "Стоп" goes and the cursor returns.
    session.streaming = [this] {
        setBusyCursor(false);
        bt_LogPause->setEnabled(true);
    };
    session.ending = [this] {
        bt_LogPause->setEnabled(false);
        setBusyCursor(true);
    };
    session.records = [this](const QList<LogRecord>& records) { m_model->append(records); };
    // m_session points at this stack object only while Run executes and is cleared right after, so
    // later clicks never reach it.
    m_session = &session;
    setBusyCursor(true);
    const DiagnosticsSession::Result r = session.Run();
    m_session = nullptr;

    // The port is closed and the controls reset whatever the result; the close request is read
    // from the session while it still exists.
    m_link->ClosePort();
    setBusyCursor(false);
    bt_LogStart->setEnabled(true);
    bt_LogPause->setEnabled(false);
    const bool closeAfter = session.closeRequested();
    // Closed and Paused are normal ends; the two failures get a message, naming USB or COM to
    // match the model.
    switch (r) {
    case DiagnosticsSession::Closed:
    case DiagnosticsSession::Paused:
        break;
    case DiagnosticsSession::PortNotOpened:
        ShowErrorBox(CP("Ошибка"), IsUsbModel() ? CP("Не удалось открыть USB порт.") : CP("Не удалось открыть COM порт."));
        break;
    case DiagnosticsSession::NoAnswer:
        ShowErrorBox(CP("Ошибка"), CP("Ошибка связи с устройством. Проверьте подключение."));
        break;
    }
    // "Закрыть" while the log ran: the window closes once the menu is left (or the run failed).
    if (closeAfter)
        emit closeRequested();
}

void DiagnosticsPanel::bt_LogPauseClick()
{
    if (m_session)
        m_session->pause();
}

void DiagnosticsPanel::bt_LogCloseClick()
{
    // While a run is going, "Закрыть" asks the session to close, and the window closes once Run
    // returns; otherwise it closes at once.
    if (m_session)
        m_session->close();
    else
        emit closeRequested();
}

bool DiagnosticsPanel::closeByWindow()
{
    if (!m_session)
        return true;
    m_session->close();
    return false;
}

void DiagnosticsPanel::bt_LogClearClick()
{
    if (!AskWarningYesNo(QStringLiteral("Все данные будут утеряны. Продолжить?")))
        return;
    m_model->clear();
}

void DiagnosticsPanel::bt_LogSaveClick()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = QStringLiteral("Записать лог в файл");
    request.filter = FileDialogSeam::qtFilter(QStringLiteral("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*"));
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = FileDialogSeam::choose(this, request);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // Written beside the target and renamed over it when complete: a failed save leaves the
    // old file as it was.
    QSaveFile file(path);
    // Any failure, whether open, write or commit, gives one error naming the path in 1251.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_model->saveText()) < 0 || !file.commit())
        ShowErrorBox(CP("Ошибка"), CP("Не удалось записать файл: ") + Cp1251::fromUnicode(path));
}
