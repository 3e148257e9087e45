/*
 * Builds the automatic-mode panel and updates its parts: the base-path label, the warning line,
 * the report list bound to an outside model, and a list of other devices. ShortenBasePath fits the
 * base path into kBaseNameWidth pixels for the label, while the tooltip keeps the full native
 * path. The device list is shown only when devices are given. otherDevicesHeight tells the owner
 * how much room that list adds, so the owner can size the panel.
 */
#include "ui/mail/auto_mode_panel.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Converts a UTF-8 literal to QString so the Cyrillic captions come through intact.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The look of what fails: the panel's warning line and the other devices in trouble.
const char* const kWarningStyle = "color: #b00000; font-weight: bold;";
// The same red as kWarningStyle, so failing devices in the list match the warning line.
const QColor kWarningColor(0xb0, 0x00, 0x00);

} // namespace

Tpnl_AutoMode::Tpnl_AutoMode(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnl_AutoMode"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* grid = new QGridLayout;
    Label1 = new QLabel(U("База почтовых ящиков:"), this);
    lbl_BaseName = new QLabel(this);
    lbl_BaseName->setObjectName(QStringLiteral("lbl_BaseName"));
    lbl_ScanStatus = new QLabel(this);
    lbl_ScanStatus->setObjectName(QStringLiteral("lbl_ScanStatus"));
    lbl_ScanTime = new QLabel(this);
    lbl_ScanTime->setObjectName(QStringLiteral("lbl_ScanTime"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lbl_BaseName, 0, 1);
    grid->addWidget(lbl_ScanStatus, 1, 0);
    grid->addWidget(lbl_ScanTime, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    lbl_Health = new QLabel(this);
    lbl_Health->setObjectName(QStringLiteral("lbl_Health"));
    // The warning style is set once here; showFailing only changes the text and the visibility.
    lbl_Health->setStyleSheet(QLatin1String(kWarningStyle));
    lbl_Health->setWordWrap(true);
    lbl_Health->hide();
    layout->addWidget(lbl_Health);

    auto* row = new QHBoxLayout;
    lst_Report = new QListView(this);
    lst_Report->setObjectName(QStringLiteral("lst_Report"));
    lst_Report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lst_Report->setUniformItemSizes(true);
    row->addWidget(lst_Report, 1);
    auto* buttons = new QVBoxLayout;
    btn_ScanNow = new QPushButton(U("Проверить ящики"), this);
    btn_ScanNow->setObjectName(QStringLiteral("btn_ScanNow"));
    btn_Manual = new QPushButton(U("Перейти в ручной режим"), this);
    btn_Manual->setObjectName(QStringLiteral("btn_Manual"));
    btn_Quit = new QPushButton(U("Выход"), this);
    btn_Quit->setObjectName(QStringLiteral("btn_Quit"));
    buttons->addWidget(btn_ScanNow);
    buttons->addWidget(btn_Manual);
    buttons->addStretch();
    buttons->addWidget(btn_Quit);
    row->addLayout(buttons);
    layout->addLayout(row, 1);

    // Hidden until devices are named: a hidden widget takes no room in the layout.
    pnl_OtherDevices = new QWidget(this);
    pnl_OtherDevices->setObjectName(QStringLiteral("pnl_OtherDevices"));
    auto* others = new QVBoxLayout(pnl_OtherDevices);
    others->setContentsMargins(0, 0, 0, 0);
    others->setSpacing(2);
    lbl_OtherDevices = new QLabel(U("Другие устройства:"), pnl_OtherDevices);
    lbl_OtherDevices->setObjectName(QStringLiteral("lbl_OtherDevices"));
    lst_OtherDevices = new QListWidget(pnl_OtherDevices);
    lst_OtherDevices->setObjectName(QStringLiteral("lst_OtherDevices"));
    lst_OtherDevices->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list is for reading only: no editing, selection or focus, and long lines are elided at
    // the right with the full text in the tooltip.
    lst_OtherDevices->setSelectionMode(QAbstractItemView::NoSelection);
    lst_OtherDevices->setFocusPolicy(Qt::NoFocus);
    lst_OtherDevices->setUniformItemSizes(true);
    lst_OtherDevices->setTextElideMode(Qt::ElideRight);
    lst_OtherDevices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    others->addWidget(lbl_OtherDevices);
    others->addWidget(lst_OtherDevices);
    pnl_OtherDevices->hide();
    layout->addWidget(pnl_OtherDevices);
}

void Tpnl_AutoMode::setReportModel(QAbstractItemModel* model)
{
    lst_Report->setModel(model);
    // The list scrolls to its last line both when rows are added and when existing rows change.
    // The list is the connection context, so the connections end with it.
    connect(model, &QAbstractItemModel::rowsInserted, lst_Report, [this] { lst_Report->scrollToBottom(); });
    connect(model, &QAbstractItemModel::dataChanged, lst_Report, [this] { lst_Report->scrollToBottom(); });
}

void Tpnl_AutoMode::setBaseName(const QString& path)
{
    // The path is shortened with the label's own font metrics; the tooltip keeps the whole path
    // with native separators.
    lbl_BaseName->setText(ShortenBasePath(path, lbl_BaseName->fontMetrics(), kBaseNameWidth));
    lbl_BaseName->setToolTip(QDir::toNativeSeparators(path));
}

void Tpnl_AutoMode::showFailing(const QString& failing)
{
    if (failing.isEmpty()) {
        lbl_Health->clear();
        lbl_Health->hide();
        return;
    }
    lbl_Health->setText(U("Проверки не проходят: ") + failing);
    lbl_Health->show();
}

void Tpnl_AutoMode::setOtherDevices(const QList<DeviceHealth>& devices)
{
    // Old lines are always removed first, so an empty list clears the panel as well as hiding it.
    lst_OtherDevices->clear();
    if (devices.isEmpty()) {
        pnl_OtherDevices->hide();
        return;
    }
    QFont warningFont = lst_OtherDevices->font();
    warningFont.setBold(true);
    for (const DeviceHealth& device : devices) {
        auto* item = new QListWidgetItem(device.line(), lst_OtherDevices);
        // Only enabled is set, so the items cannot be selected or edited.
        item->setFlags(Qt::ItemIsEnabled);
        item->setToolTip(device.line());
        if (device.state == HealthVerdict::Warning || device.state == HealthVerdict::Critical) {
            item->setForeground(kWarningColor);
            item->setFont(warningFont);
        }
    }
    // For example, 6 devices with kOtherDeviceRows 4 give 4 rows. The height is then 4 times the
    // height of row 0 plus both frame edges, so the fifth and sixth lines are reached by
    // scrolling. Row 0 stands for all rows because item sizes are uniform.
    const int rows = qMin(int(devices.size()), kOtherDeviceRows);
    const int frame = 2 * lst_OtherDevices->frameWidth();
    lst_OtherDevices->setFixedHeight(rows * lst_OtherDevices->sizeHintForRow(0) + frame);
    pnl_OtherDevices->show();
}

int Tpnl_AutoMode::otherDevicesHeight() const
{
    if (pnl_OtherDevices->isHidden())
        return 0;
    // A shown panel adds its own height plus the layout spacing that separates it from the row
    // above.
    return pnl_OtherDevices->sizeHint().height() + layout()->spacing();
}

void Tpnl_AutoMode::setButtonsEnabled(bool enabled)
{
    btn_ScanNow->setEnabled(enabled);
    btn_Manual->setEnabled(enabled);
    btn_Quit->setEnabled(enabled);
}

QString ShortenBasePath(const QString& path, const QFontMetrics& metrics, int width)
{
    // Width is measured as horizontal advance in the given font, against the limit in pixels.
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(path))
        return path;
    const QChar sep = QLatin1Char('/');
    QStringList parts = path.split(sep);
    // Only '/' separates parts, so a path without one is answered whole even when it is too wide.
    if (parts.size() < 2)
        return path;
    const QString file = parts.takeLast();
    const QString root = parts.takeFirst(); // empty for a path from "/"
    // parts now holds the folders between the root and the file.
    for (int dropped = 1; dropped <= parts.size(); ++dropped) {
        QStringList kept = parts.mid(dropped);
        const QString candidate
            = root + sep + QStringLiteral("...") + (kept.isEmpty() ? QString() : sep + kept.join(sep)) + sep + file;
        if (fits(candidate))
            return candidate;
    }
    // When even the root with "..." is too wide, the root is dropped as well.
    const QString withoutRoot = QStringLiteral("...") + sep + file;
    if (fits(withoutRoot))
        return withoutRoot;
    // The bare file name is answered even if it is still too wide.
    return file;
}
