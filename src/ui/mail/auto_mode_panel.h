#pragma once

#include <QString>
#include <QWidget>

class QAbstractItemModel;
class QFontMetrics;
class QLabel;
class QListView;
class QPushButton;

// The automatic-mode panel `pnl_AutoMode`: the base file, the state and time of the next check,
// the report list and the buttons "Проверить ящики", "Перейти в ручной режим" and "Выход".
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

    static constexpr int kBaseNameWidth = 320;

    QLabel* Label1;
    QLabel* lbl_BaseName;
    QLabel* lbl_ScanStatus;
    QLabel* lbl_ScanTime;
    QLabel* lbl_Health;
    QListView* lst_Report;
    QPushButton* btn_ScanNow;
    QPushButton* btn_Manual;
    QPushButton* btn_Quit;
};

// `path` shortened until it fits `width` pixels: the folders after the root are replaced from
// the left, one at a time, by "..."; when no folder is left, the root is dropped as well; the
// file name itself is never cut.
QString ShortenBasePath(const QString& path, const QFontMetrics& metrics, int width);
