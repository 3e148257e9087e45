/*
 * Builds and runs the modal e-mail settings dialog. Edit copies StoredSettings into the fields,
 * converting cp1251 bytes to Unicode, runs the dialog through ModalSeam, and on acceptance writes
 * the fields back and stores a typed password. fieldsConfig is the one conversion from field
 * contents to SmtpConfig, and both storeFields and TestSend use it. TestSend writes a silent WAV
 * into a temporary folder and sends it to the sender address through SmtpSender, with the shared
 * sending window as its progress display. It then turns the SendResult into the text shown to the
 * user.
 */
#include "ui/mail/smtp_settings_dialog.h"

#include "core/stored_settings.h"
#include "mail/email_audio.h"
#include "mail/secret_store.h"
#include "mail/smtp_sender.h"
#include "model/cp1251.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/kit/modal_seam.h"
#include "ui/mail/mail_wording_panel.h"
#include "ui/mail/sending_email_window.h"

#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

QPointer<Tfrm_SMTPSettings> frm_SMTPSettings;

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

// 800 samples of 2 bytes give 1600 data bytes, so the RIFF size field is 36 + 1600 = 1636. That is
// the whole file of 1644 bytes less the 8 bytes of "RIFF" and the size field itself.
bool WriteTestWav(const QString& path)
{
    // 0.1 s of silence, 8000 samples per second, 16-bit mono.
    const quint32 samples = 800;
    const quint32 dataBytes = samples * 2;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&file);
    // WAV header fields are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk fields are: chunk size 16, format 1 (PCM), 1 channel, 8000 samples per second,
    // 8000 × 2 = 16000 bytes per second, 2 bytes per sample frame, and 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    const QByteArray silence(static_cast<int>(dataBytes), '\0');
    out.writeRawData(silence.constData(), silence.size());
    // Any stream write error or a failed flush answers false; the file closes when `file` goes out
    // of scope.
    return out.status() == QDataStream::Ok && file.flush();
}

Tfrm_SMTPSettings::Tfrm_SMTPSettings(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_SMTPSettings"));
    setWindowTitle(U("Настройки e-mail"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* server = new QGroupBox(U("Настройки сервера SMTP"), this);
    auto* serverForm = new QFormLayout(server);
    me_Host = new QLineEdit(server);
    me_Host->setObjectName(QStringLiteral("me_Host"));
    serverForm->addRow(U("Имя сервера:"), me_Host);
    me_Port = new QLineEdit(server);
    me_Port->setObjectName(QStringLiteral("me_Port"));
    me_Port->setMaximumWidth(80);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(me_Port);
    portRow->addWidget(new QLabel(U("(По умолчанию: 25)"), server));
    portRow->addStretch();
    serverForm->addRow(U("Порт:"), portRow);
    me_UserID = new QLineEdit(server);
    me_UserID->setObjectName(QStringLiteral("me_UserID"));
    serverForm->addRow(U("Имя пользователя:"), me_UserID);
    cb_Security = new QComboBox(server);
    cb_Security->setObjectName(QStringLiteral("cb_Security"));
    cb_Security->addItem(U("Нет"));
    cb_Security->addItem(QStringLiteral("STARTTLS"));
    cb_Security->addItem(QStringLiteral("SSL/TLS"));
    serverForm->addRow(U("Защита соединения:"), cb_Security);
    me_Login = new QLineEdit(server);
    me_Login->setObjectName(QStringLiteral("me_Login"));
    me_Login->setToolTip(U("Оставьте пустым, если сервер не требует входа"));
    serverForm->addRow(U("Имя для входа:"), me_Login);
    me_Password = new QLineEdit(server);
    me_Password->setObjectName(QStringLiteral("me_Password"));
    me_Password->setEchoMode(QLineEdit::Password);
    // With a keyring, an empty field means the stored password is kept. Without one, the field is
    // disabled, so no password can be typed here.
    if (SecretStore::hasKeyring()) {
        me_Password->setPlaceholderText(U("не менять"));
    } else {
        me_Password->setEnabled(false);
        me_Password->setPlaceholderText(U("берется из ~/.netrc"));
    }
    serverForm->addRow(U("Пароль:"), me_Password);
    layout->addWidget(server);

    auto* sender = new QGroupBox(U("Данные отправителя"), this);
    auto* senderForm = new QFormLayout(sender);
    me_FromName = new QLineEdit(sender);
    me_FromName->setObjectName(QStringLiteral("me_FromName"));
    me_FromName->setToolTip(U("Сервер может не принять письмо, если имя отправителя не указано"));
    senderForm->addRow(U("Имя отправителя:"), me_FromName);
    me_FromAddress = new QLineEdit(sender);
    me_FromAddress->setObjectName(QStringLiteral("me_FromAddress"));
    me_FromAddress->setToolTip(U("Сервер может не принять письмо, если обратный адрес отправителя не указан"));
    senderForm->addRow(U("Адрес эл. почты:"), me_FromAddress);
    layout->addWidget(sender);

    auto* alerts = new QGroupBox(U("Предупреждения о сбоях проверки"), this);
    auto* alertForm = new QFormLayout(alerts);
    me_AlertAddress = new QLineEdit(alerts);
    me_AlertAddress->setObjectName(QStringLiteral("me_AlertAddress"));
    me_AlertAddress->setToolTip(U("Кому сообщить, что проверки ящиков не проходят; пусто: никому"));
    alertForm->addRow(U("Адрес для предупреждений:"), me_AlertAddress);
    sp_AlertAfter = new QSpinBox(alerts);
    sp_AlertAfter->setObjectName(QStringLiteral("sp_AlertAfter"));
    // At 0 the spin box shows the special text in place of the number.
    sp_AlertAfter->setRange(0, 1000);
    sp_AlertAfter->setSpecialValueText(U("не предупреждать"));
    sp_AlertAfter->setToolTip(U("Предупреждение уходит после стольких неудачных проверок подряд; 0: никогда"));
    alertForm->addRow(U("После неудачных проверок подряд:"), sp_AlertAfter);
    layout->addWidget(alerts);

    auto* attachment = new QGroupBox(U("Вложение"), this);
    auto* attachmentForm = new QFormLayout(attachment);
    cb_AudioFormat = new QComboBox(attachment);
    cb_AudioFormat->setObjectName(QStringLiteral("cb_AudioFormat"));
    // What one minute of a message takes in each format.
    cb_AudioFormat->addItem(U("WAV — около 940 КБ за минуту"));
    cb_AudioFormat->addItem(U("MP3 — около 120 КБ за минуту"));
    cb_AudioFormat->addItem(U("Opus — около 90 КБ за минуту"));
    cb_AudioFormat->setToolTip(U("В папке ящика сообщение всегда сохраняется в формате WAV"));
    attachmentForm->addRow(U("Формат звука:"), cb_AudioFormat);
    layout->addWidget(attachment);

    pnl_Wording = new MailWordingPanel(this);
    layout->addWidget(pnl_Wording);

    auto* buttons = new QHBoxLayout;
    btn_Test = new QPushButton(U("Проверить"), this);
    btn_Test->setObjectName(QStringLiteral("btn_Test"));
    btn_Test->setToolTip(U("Отправить тестовое сообщение на адрес отправителя"));
    btn_OK = new QPushButton(QStringLiteral("OK"), this);
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(U("Отмена"), this);
    buttons->addWidget(btn_Test);
    buttons->addStretch();
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    // While the wording has a fault, OK shows the fault and leaves the dialog open, so Edit never
    // sees Accepted in that case.
    connect(btn_OK, &QPushButton::clicked, this, [this] {
        const QString problem = pnl_Wording->problem();
        if (!problem.isEmpty()) {
            ShowErrorBox(CP("Ошибка"), Cp1251::fromUnicode(problem));
            return;
        }
        accept();
    });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The test uses the current field contents, not the stored settings, and its answer is shown
    // whether the send succeeded or failed.
    connect(btn_Test, &QPushButton::clicked, this, [this] {
        const QByteArray answer = TestSend();
        ShowInfoBox(CP("Проверка"), answer);
    });
}

int Tfrm_SMTPSettings::Edit(StoredSettings& settings)
{
    me_Host->setText(Cp1251::toUnicode(settings.smtpHost()));
    me_Port->setText(QString::number(settings.smtpPort()));
    me_UserID->setText(Cp1251::toUnicode(settings.smtpUserID()));
    // Clamped to the three items: a stored 5 selects index 2, and -1 selects index 0.
    cb_Security->setCurrentIndex(qBound(0, settings.smtpSecurity(), 2));
    me_Login->setText(Cp1251::toUnicode(settings.smtpLogin()));
    me_Password->clear();
    me_FromName->setText(Cp1251::toUnicode(settings.smtpFromName()));
    me_FromAddress->setText(Cp1251::toUnicode(settings.smtpFromAddress()));
    me_AlertAddress->setText(Cp1251::toUnicode(settings.alertAddress()));
    sp_AlertAfter->setValue(settings.alertAfterFailedChecks());
    cb_AudioFormat->setCurrentIndex(int(EmailAudio::fromSetting(settings.emailAudioFormat())));
    pnl_Wording->load(settings.emailSubjectTemplate(), settings.emailBodyTemplate());
    // Resets the result to 0 (QDialog::Rejected) before the dialog runs, so an earlier result does
    // not carry over.
    setResult(0);
    const int result = ModalSeam::run(*this);
    if (result == QDialog::Accepted) {
        storeFields(settings);
        // A password is stored only when both the password and the log-in name were typed. It is
        // keyed by host and log-in name as they stand in the fields.
        if (!me_Password->text().isEmpty() && !me_Login->text().isEmpty()) {
            QString error;
            SecretStore& store = m_secrets ? *m_secrets : SecretStore::system();
            // On failure the other fields have already been stored and the result stays Accepted;
            // the error is only reported.
            if (!store.setPassword(me_Host->text(), me_Login->text(), me_Password->text(), &error))
                ShowErrorBox(CP("Ошибка"), CP("Пароль не сохранен: ") + Cp1251::fromUnicode(error));
        }
    }
    // Cleared on every path, so a typed password never stays in the widget after the dialog
    // closes.
    me_Password->clear();
    return result;
}

SmtpConfig Tfrm_SMTPSettings::fieldsConfig() const
{
    SmtpConfig config;
    config.host = Cp1251::fromUnicode(me_Host->text());
    bool ok = false;
    // Surrounding spaces are ignored: " 587 " gives 587, while an empty field or "abc" gives 25.
    const int port = me_Port->text().trimmed().toInt(&ok);
    config.port = ok ? port : 25;
    config.userID = Cp1251::fromUnicode(me_UserID->text());
    config.fromName = Cp1251::fromUnicode(me_FromName->text());
    config.fromAddress = Cp1251::fromUnicode(me_FromAddress->text());
    // currentIndex is -1 only for an empty combo box; that case becomes 0.
    config.security = cb_Security->currentIndex() < 0 ? 0 : cb_Security->currentIndex();
    config.login = Cp1251::fromUnicode(me_Login->text());
    config.subjectTemplate = pnl_Wording->subjectTemplate();
    config.bodyTemplate = pnl_Wording->bodyTemplate();
    config.audioFormat = AudioFormat(qMax(0, cb_AudioFormat->currentIndex()));
    return config;
}

void Tfrm_SMTPSettings::storeFields(StoredSettings& settings) const
{
    const SmtpConfig config = fieldsConfig();
    settings.setSmtpHost(config.host);
    settings.setSmtpPort(config.port);
    settings.setSmtpUserID(config.userID);
    settings.setSmtpFromName(config.fromName);
    settings.setSmtpFromAddress(config.fromAddress);
    settings.setSmtpSecurity(config.security);
    settings.setSmtpLogin(config.login);
    // Only the alert address is trimmed; the other text fields are stored as typed.
    settings.setAlertAddress(Cp1251::fromUnicode(me_AlertAddress->text().trimmed()));
    settings.setAlertAfterFailedChecks(sp_AlertAfter->value());
    settings.setEmailAudioFormat(EmailAudio::settingWord(config.audioFormat));
    // Every other field is stored even while the templates have a fault; this guards callers that
    // reach storeFields without the OK check.
    if (pnl_Wording->problem().isEmpty()) {
        settings.setEmailSubjectTemplate(config.subjectTemplate);
        settings.setEmailBodyTemplate(config.bodyTemplate);
    }
}

namespace {

// A store that answers the password typed in the dialog, else asks the real store.
class TypedPassword final : public SecretStore {
public:
    // Holds a reference to the real store, which must outlive this object; TestSend keeps both on
    // its stack for the whole send.
    TypedPassword(SecretStore& real, QString typed)
        : m_real(real)
        , m_typed(std::move(typed))
    {
    }
    std::optional<QString> password(const QString& host, const QString& login) override
    {
        // A non-empty typed password wins; an empty one falls back to the real store's password
        // for that host and log-in name.
        if (!m_typed.isEmpty())
            return m_typed;
        return m_real.password(host, login);
    }
    bool setPassword(const QString&, const QString&, const QString&, QString* error) override
    {
        // Every write is refused, so a send using this store cannot change the stored password.
        if (error)
            *error = QStringLiteral("read-only");
        return false;
    }

private:
    SecretStore& m_real;
    QString m_typed;
};

} // namespace

QByteArray Tfrm_SMTPSettings::TestSend()
{
    const SmtpConfig config = fieldsConfig();
    // Without a sender address nothing is written or sent.
    if (config.fromAddress.isEmpty())
        return CP("Укажите адрес эл. почты отправителя: тестовое сообщение отправляется на него.");
    // The folder and the test file inside it are removed when `dir` goes out of scope at the end
    // of the send.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("test.wav"));
    if (!dir.isValid() || !WriteTestWav(wav))
        return CP("Не удалось создать тестовый файл.");
    TypedPassword secrets(m_secrets ? *m_secrets : SecretStore::system(), me_Password->text());
    // The sending window is created once and then reused; the QPointer turns null if the window is
    // deleted, and then a new one is made.
    if (!frm_SendingEmail)
        frm_SendingEmail = new Tfrm_SendingEmail(parentWidget());
    SmtpSender sender(config, &secrets, frm_SendingEmail);
    // The lambda captures `sender` by reference, so it is cleared again once SendMessage returns
    // and before `sender` is destroyed.
    frm_SendingEmail->setAbort([&sender] { sender.abort(); });
    // Disabled so no second test starts while this one runs.
    btn_Test->setEnabled(false);
    const SendResult result = sender.SendMessage(config.fromAddress, CP("Проверка настроек e-mail"), wav, true);
    btn_Test->setEnabled(true);
    frm_SendingEmail->setAbort({});
    if (result.ok)
        return CP("Тестовое сообщение отправлено на ") + config.fromAddress + CP(". Сервер принял его.");
    QByteArray text = CP("Тестовое сообщение не отправлено. ") + result.errorText;
    // With an error text "X", a detail "Y" and an error number N, the result is "Тестовое
    // сообщение не отправлено. X.\nОтвет сервера: Y (ошибка N)"; a text already ending in '.' gets
    // no second one.
    if (!text.endsWith('.'))
        text += '.';
    if (!result.detail.isEmpty())
        text += CP("\nОтвет сервера: ") + result.detail;
    text += CP(" (ошибка ") + QByteArray::number(result.errorNumber) + ")";
    return text;
}
