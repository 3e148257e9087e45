#include "ui/mail/auto_mode_panel.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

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
    lbl_Health->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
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
}

void Tpnl_AutoMode::setReportModel(QAbstractItemModel* model)
{
    lst_Report->setModel(model);
    connect(model, &QAbstractItemModel::rowsInserted, lst_Report, [this] { lst_Report->scrollToBottom(); });
    connect(model, &QAbstractItemModel::dataChanged, lst_Report, [this] { lst_Report->scrollToBottom(); });
}

void Tpnl_AutoMode::setBaseName(const QString& path)
{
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

void Tpnl_AutoMode::setButtonsEnabled(bool enabled)
{
    btn_ScanNow->setEnabled(enabled);
    btn_Manual->setEnabled(enabled);
    btn_Quit->setEnabled(enabled);
}

QString ShortenBasePath(const QString& path, const QFontMetrics& metrics, int width)
{
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    if (fits(path))
        return path;
    const QChar sep = QLatin1Char('/');
    QStringList parts = path.split(sep);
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
    const QString withoutRoot = QStringLiteral("...") + sep + file;
    if (fits(withoutRoot))
        return withoutRoot;
    return file;
}
