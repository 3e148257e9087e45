#pragma once

#include "mail/device_health.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QFontMetrics;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;

// The automatic-mode panel `pnl_AutoMode`: the base file, the state and time of the next check,
// the report list and the buttons "Проверить ящики", "Перейти в ручной режим" and "Выход";
// below them, only while devices are named on this computer, the health of those devices.
class Tpnl_AutoMode : public QWidget {
    Q_OBJECT
public:
    explicit Tpnl_AutoMode(QWidget* parent = nullptr);

    // Binds the report list to the report's lines; the list follows its last line.
    void setReportModel(QAbstractItemModel* model);
    // Shows `path` shortened to fit kBaseNameWidth pixels in the label's font.
    void setBaseName(const QString& path);
    void setButtonsEnabled(bool enabled);
    // The warning line above the report: what fails since when ("устройство не отвечает с
    // 10:20"); hidden when `failing` is empty.
    void showFailing(const QString& failing);
    // The health of the other devices watched from this computer under "Другие устройства:",
    // a line each ("NAME: CRITICAL: summary"), those in WARNING or CRITICAL in the warning
    // look; for reading only. Nothing is shown, and the panel keeps its layout, when `devices`
    // is empty. The list shows up to kOtherDeviceRows lines and scrolls beyond them.
    void setOtherDevices(const QList<DeviceHealth>& devices);
    // The height the other devices add to the panel; 0 while they are not shown.
    int otherDevicesHeight() const;

    static constexpr int kBaseNameWidth = 320;
    static constexpr int kOtherDeviceRows = 4;

    QLabel* Label1;
    QLabel* lbl_BaseName;
    QLabel* lbl_ScanStatus;
    QLabel* lbl_ScanTime;
    QLabel* lbl_Health;
    QListView* lst_Report;
    QPushButton* btn_ScanNow;
    QPushButton* btn_Manual;
    QPushButton* btn_Quit;
    QWidget* pnl_OtherDevices;
    QLabel* lbl_OtherDevices;
    QListWidget* lst_OtherDevices;
};

// `path` shortened until it fits `width` pixels: the folders after the root are replaced from
// the left, one at a time, by "..."; when no folder is left, the root is dropped as well; the
// file name itself is never cut.
QString ShortenBasePath(const QString& path, const QFontMetrics& metrics, int width);
