/*
 * Builds the automatic-mode settings dialog and moves values between it and StoredSettings. Edit
 * loads the fields, runs the dialog through ModalSeam, and calls storeFields only when the result
 * is Accepted. storeFields always writes the on flag and the interval. It writes the log settings
 * only when logging is off or the log file proves usable. logFileUsable may create the file as a
 * side effect of the check.
 */
#include "ui/mail/auto_mode_settings_dialog.h"

#include "core/stored_settings.h"
#include "model/cp1251.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/kit/modal_seam.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

QPointer<Tfrm_auto_mode_settings> frm_auto_mode_settings;

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The log file exists as a file, or can be created (it is then created empty). A folder, a
// device or anything else that is not a plain file is refused.
bool logFileUsable(const QString& path)
{
    // A path made only of spaces is refused as empty.
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    // An existing path passes only when it is a plain file.
    if (info.exists())
        return info.isFile();
    QFile file(path);
    // NewOnly fails when the file appears between the check and the open; on success an empty file
    // is left on disk.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    return true;
}

} // namespace

Tfrm_auto_mode_settings::Tfrm_auto_mode_settings(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_auto_mode_settings"));
    setWindowTitle(U("Настройки автоматического режима"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    cb_AutoModeOn = new QCheckBox(U("Запускать программу в автоматическом режиме"), this);
    cb_AutoModeOn->setObjectName(QStringLiteral("cb_AutoModeOn"));
    layout->addWidget(cb_AutoModeOn);

    auto* interval = new QHBoxLayout;
    interval->addWidget(new QLabel(U("Интервал проверки ящиков:"), this));
    ud_IntervalMin = new QSpinBox(this);
    ud_IntervalMin->setObjectName(QStringLiteral("ud_IntervalMin"));
    // The same range that Edit clamps the stored value to.
    ud_IntervalMin->setRange(1, 1000);
    interval->addWidget(ud_IntervalMin);
    interval->addWidget(new QLabel(U("мин."), this));
    interval->addStretch();
    layout->addLayout(interval);

    auto* group = new QGroupBox(U("Запись протокола в файл"), this);
    auto* groupLayout = new QVBoxLayout(group);
    cb_AutoModeLogOn = new QCheckBox(U("Записывать ход проверок в файл"), group);
    cb_AutoModeLogOn->setObjectName(QStringLiteral("cb_AutoModeLogOn"));
    groupLayout->addWidget(cb_AutoModeLogOn);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(U("Файл:"), group));
    me_AutoModeLog = new QLineEdit(group);
    me_AutoModeLog->setObjectName(QStringLiteral("me_AutoModeLog"));
    fileRow->addWidget(me_AutoModeLog, 1);
    btn_Choose = new QPushButton(U("Выбрать  ..."), group);
    fileRow->addWidget(btn_Choose);
    groupLayout->addLayout(fileRow);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_OK = new QPushButton(QStringLiteral("OK"), this);
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(U("Отмена"), this);
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The file dialog starts in the folder of the path already typed, and its answer is written
    // back with native separators.
    connect(btn_Choose, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.kind = FileDialogRequest::Save;
        request.title = U("Файл протокола");
        request.filter = FileDialogSeam::qtFilter(U("Текстовые файлы (*.txt)|*.txt|Все файлы|*.*"));
        request.defaultSuffix = QStringLiteral("txt");
        request.directory = QFileInfo(me_AutoModeLog->text()).absolutePath();
        const QString path = FileDialogSeam::choose(this, request);
        if (!path.isEmpty())
            me_AutoModeLog->setText(QDir::toNativeSeparators(path));
    });
}

int Tfrm_auto_mode_settings::Edit(StoredSettings& settings)
{
    cb_AutoModeOn->setChecked(settings.autoModeOn());
    // A stored value out of range is clamped, so 0 shows as 1 and 5000 shows as 1000.
    ud_IntervalMin->setValue(qBound(1, settings.autoModeIntervalMin(), 1000));
    cb_AutoModeLogOn->setChecked(settings.autoModeLogOn());
    me_AutoModeLog->setText(settings.autoModeLog());
    // The result is reset to Rejected, so a result left from an earlier showing cannot pass for
    // this one.
    setResult(0);
    const int result = ModalSeam::run(*this);
    if (result == QDialog::Accepted)
        storeFields(settings);
    return result;
}

void Tfrm_auto_mode_settings::storeFields(StoredSettings& settings)
{
    settings.setAutoModeOn(cb_AutoModeOn->isChecked());
    settings.setAutoModeIntervalMin(ud_IntervalMin->value());
    const QString path = me_AutoModeLog->text();
    // When logging is asked for but the file cannot be used, an error box is shown and the stored
    // log flag and path stay as they were; Edit still answers Accepted.
    if (cb_AutoModeLogOn->isChecked()) {
        if (logFileUsable(path)) {
            settings.setAutoModeLogOn(true);
            settings.setAutoModeLog(path);
        } else {
            ShowErrorBox(CP("Ошибка"), CP("Файл ") + Cp1251::fromUnicode(path) + CP(" не может быть создан."));
        }
    } else {
        // With logging off, the path is still stored so it is kept for later.
        settings.setAutoModeLogOn(false);
        settings.setAutoModeLog(path);
    }
}
