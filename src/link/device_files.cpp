#include "link/device_link.h"

#include "link/audio_codec.h"
#include "link/transfer_observer.h"
#include "link/ymodem.h"
#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

// Message files: YMODEM through the device link, and the conversion to and from WAV.

namespace {

// Routes a transfer's progress to status panel 1, or to the memo in the mail-download mode.
class LinkProgress final : public Ymodem::Progress {
public:
    explicit LinkProgress(DeviceLink& link)
        : m_link(link)
    {
    }
    void started(const QByteArray& name, qint64 length) override
    {
        m_link.ui().setStatusText(CP("Файл: ") + name + ": " + QByteArray::number(qMax<qint64>(length, 0)) + CP(" байт"));
    }
    void progress(const QByteArray& name, int percent) override { m_link.showFileProgress(name, percent); }
    void finished(const QByteArray& name) override
    {
        m_link.ui().setStatusText(CP("Файл: ") + name + ": " + CP("загрузка завершена"));
    }

private:
    DeviceLink& m_link;
};

// Writes through to the file's sink and shows the observer what the sink took.
class ObservedSink final : public Ymodem::Sink {
public:
    ObservedSink(Ymodem::Sink& inner, TransferObserver& observer)
        : m_inner(inner)
        , m_observer(observer)
    {
    }
    bool open(const QByteArray& name, qint64 length) override
    {
        if (!m_inner.open(name, length))
            return false;
        m_observer.transferStarted(name, length);
        m_open = true;
        return true;
    }
    bool write(QByteArrayView data) override
    {
        if (!m_inner.write(data))
            return false;
        m_observer.transferData(data);
        return true;
    }
    bool finish() override
    {
        if (!m_inner.finish())
            return false;
        end(true);
        return true;
    }
    void abandon() override
    {
        m_inner.abandon();
        end(false);
    }
    // A transfer that opened and neither finished nor was abandoned has ended too.
    ~ObservedSink() override { end(false); }

private:
    void end(bool complete)
    {
        if (!m_open)
            return;
        m_open = false;
        m_observer.transferEnded(complete);
    }

    Ymodem::Sink& m_inner;
    TransferObserver& m_observer;
    bool m_open = false;
};

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

void DeviceLink::setMailDownloadMode(bool on)
{
    if (on == m_mailDownload)
        return;
    m_mailDownload = on;
    if (on)
        m_ui->beginMailDownload();
    else
        m_ui->endMailDownload();
}

void DeviceLink::showFileProgress(const QByteArray& name, int percent)
{
    if (m_mailDownload)
        m_ui->setMailProgressLine(CP("Загрузка файла: ") + QByteArray::number(percent) + '%');
    else
        m_ui->setStatusText(CP("Файл: ") + name + ": " + QByteArray::number(percent) + '%');
}

LinkResult DeviceLink::SendFile(const QString& path)
{
    if (m_pumping)
        return Link::kStopped;
    LinkProgress progress(*this);
    return Ymodem::send(*this, path, &progress);
}

LinkResult DeviceLink::ReceiveFile(const QString& folder, QString& name, QString* safeName)
{
    name.clear();
    if (safeName)
        safeName->clear();
    if (m_pumping)
        return Link::kStopped;
    LinkProgress progress(*this);
    Ymodem::FolderSink sink(folder);
    QByteArray announced;
    LinkResult r = Link::kOk;
    if (m_observer) {
        ObservedSink observed(sink, *m_observer);
        r = Ymodem::receive(*this, observed, &progress, &announced);
    } else {
        r = Ymodem::receive(*this, sink, &progress, &announced);
    }
    if (r == Link::kOk && !announced.isEmpty()) {
        name = sink.fileName();
        if (safeName)
            *safeName = sink.safeName();
    }
    return r;
}

LinkResult DeviceLink::DownloadMessageFile(const QByteArray& code, const QString& folder, QString& wavName)
{
    wavName.clear();
    if (m_pumping)
        return Link::kStopped;
    sendAndStartWait(frame("dl", code));
    const LinkResult started = waitUntil([&]() -> std::optional<LinkResult> {
        if (m_rxBuffer.contains('-'))
            return Link::kNoSuchFile;
        if (m_rxBuffer.contains("START"))
            return Link::kOk;
        return std::nullopt;
    });
    if (started != Link::kOk)
        return started;
    m_rxFlag = false;
    QDir().mkdir(folder);

    QString received;
    QString safeName; // the file's own name, whatever the temporary one became
    const LinkResult r = ReceiveFile(m_tempFolder, received, &safeName);
    if (r == Link::kStopped)
        return r;
    // Any other failure of the transfer is reported by the device's answer.

    m_rxFlag = false;
    StartTimer();
    QByteArray value;
    LinkResult status = 0;
    if (!ParseAnswer(m_rxBuffer, value, status))
        status = AnswerWait(nullptr);
    const QString temporary = withSlash(m_tempFolder) + received;
    if (status != Link::kOk || r != Link::kOk) {
        // The device counts the transfer for nothing: neither does the program.
        if (!received.isEmpty())
            QFile::remove(temporary);
        return status != Link::kOk ? status : r;
    }
    // A batch without a file: there is nothing to convert.
    if (received.isEmpty())
        return Link::kNoSuchFile;

    const QFileInfo info(safeName);
    const QString wav = (info.suffix().isEmpty() ? safeName : safeName.left(safeName.size() - info.suffix().size() - 1))
        + QStringLiteral(".wav");
    const AudioResult converted = AdpcmToWav(temporary, QDir(folder).filePath(wav));
    QFile::remove(temporary);
    if (converted != AudioResult::Ok)
        return Link::kAudioFailed;
    wavName = wav;
    return Link::kOk;
}

QByteArray DeviceLink::UploadName(const QString& wavPath)
{
    QString base = QFileInfo(wavPath).fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        base.truncate(dot);
    QByteArray name = Cp1251::fromUnicode(base).left(12);
    for (char& c : name) {
        if (static_cast<quint8>(c) < '!' || c == '?')
            c = '_';
    }
    return name;
}

LinkResult DeviceLink::UploadMessageFile(const QByteArray& code, const QString& wavPath)
{
    if (m_pumping)
        return Link::kStopped;
    if (!QFileInfo(wavPath).isFile())
        return Link::kNoSuchFile;
    const QString temporary = withSlash(m_tempFolder) + Cp1251::toUnicode(UploadName(wavPath)) + QStringLiteral(".lxm");
    QFile::remove(temporary);
    if (WavToAdpcm(wavPath, temporary) != AudioResult::Ok)
        return Link::kAudioFailed;
    // The converted file serves this upload only: a later download of the same name finds the
    // temp folder without it (a received file never replaces one).
    const auto removeTemporary = qScopeGuard([&temporary] { QFile::remove(temporary); });

    sendAndStartWait(frame("ul", code));
    const LinkResult asked = waitUntil([&]() -> std::optional<LinkResult> {
        if (m_rxBuffer.contains('C'))
            return Link::kOk;
        return std::nullopt;
    });
    if (asked != Link::kOk)
        return asked;
    PurgeRead();
    const LinkResult r = SendFile(temporary);
    if (r == Link::kStopped)
        return r;
    // Any other failure of the transfer is reported by the device's answer.

    m_rxFlag = false;
    StartTimer();
    QByteArray value;
    LinkResult status = 0;
    if (!ParseAnswer(m_rxBuffer, value, status))
        status = AnswerWait(nullptr);
    return status;
}
