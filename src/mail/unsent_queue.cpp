/*
 * Keeps voice messages that could not be sent as files in a folder, each name carrying the
 * message's stem, its owner and the address, separated by '!', with the sound extension.
 * parkedName builds and checks that name, and park copies the file under it and commits it to
 * disk. list finds the parked files, parse splits a name back into its parts, and dateText turns a
 * stem's leading stamp into readable text. Names pass between CP1251 bytes and Unicode through
 * Cp1251.
 */
#include "mail/unsent_queue.h"

#include "core/work_folders.h"
#include "mail/email_audio.h"
#include "model/cp1251.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>
#include <algorithm>

namespace {

// The usual limit of one file name, in bytes of the local encoding.
constexpr qsizetype kMaxFileNameBytes = 255;

bool isUnsafe(char c)
{
    return c == '/' || uchar(c) < 0x20 || uchar(c) == 0x7f;
}

bool safePart(const QByteArray& text)
{
    // An empty part is refused too, since parse needs text between the separators.
    return !text.isEmpty() && std::none_of(text.begin(), text.end(), isUnsafe);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

std::optional<QString> UnsentQueue::parkedName(
    const QByteArray& messageFileName, const QByteArray& owner, const QByteArray& address)
{
    const QString fileName = Cp1251::toUnicode(messageFileName);
    const QString stemText = EmailAudio::stemOf(fileName);
    const QString extension
        = stemText == fileName ? QStringLiteral(".wav") : fileName.mid(stemText.size()).toLower();
    QByteArray stem = Cp1251::fromUnicode(stemText);
    stem.replace('!', '_');
    if (!safePart(stem) || !safePart(owner) || owner.contains('!') || !safePart(address))
        return std::nullopt;
    const QString name = Cp1251::toUnicode(stem + '!' + owner + '!' + address) + extension;
    if (QFile::encodeName(name).size() > kMaxFileNameBytes)
        return std::nullopt;
    return name;
}

UnsentQueue::ParkResult UnsentQueue::park(
    const QString& wavPath, const QString& unsentFolder, const QString& name)
{
    const QString folder = withSlash(unsentFolder);
    const QString target = folder + name;
    const QFileInfo existing(target);
    // A dangling link does not exist by QFileInfo, yet its name is taken.
    if (existing.exists() || existing.isSymLink())
        return ParkResult::AlreadyParked;
    QFile source(wavPath);
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(folder))
        return ParkResult::Failed;
    // QSaveFile writes to a temporary file and renames it to `target` only on commit, so a failed
    // copy leaves no half file under the parked name.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return ParkResult::Failed;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return ParkResult::Failed;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return ParkResult::Failed; // dropping `out` removes its temporary file
    }
    // Parked means on the disk, name and all: the device's copy is deleted after this.
    return out.commit() && WorkFolders::SyncFolder(folder) ? ParkResult::Parked : ParkResult::Failed;
}

UnsentQueue::ParkResult UnsentQueue::park(const QString& wavPath, const QString& unsentFolder,
    const QByteArray& messageFileName, const QByteArray& owner, const QByteArray& address)
{
    const std::optional<QString> name = parkedName(messageFileName, owner, address);
    return name ? park(wavPath, unsentFolder, *name) : ParkResult::Refused;
}

QStringList UnsentQueue::list(const QString& unsentFolder)
{
    // Only names with two '!' and a sound extension are listed, in name order, symbolic links left
    // out.
    return QDir(unsentFolder)
        .entryList({ QStringLiteral("*!*!*.wav"), QStringLiteral("*!*!*.mp3"), QStringLiteral("*!*!*.opus") },
            QDir::Files | QDir::NoSymLinks, QDir::Name);
}

std::optional<UnsentQueue::Entry> UnsentQueue::parse(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? fileName : fileName.left(dot);
    const qsizetype first = name.indexOf(QLatin1Char('!'));
    const qsizetype second = first < 0 ? -1 : name.indexOf(QLatin1Char('!'), first + 1);
    if (second < 0)
        return std::nullopt;
    Entry entry;
    entry.fileName = fileName;
    entry.stem = Cp1251::fromUnicode(name.left(first));
    entry.owner = Cp1251::fromUnicode(name.mid(first + 1, second - first - 1));
    entry.address = Cp1251::fromUnicode(name.mid(second + 1));
    entry.extension = dot < 0 ? QStringLiteral(".wav") : fileName.mid(dot).toLower();
    return entry;
}

QByteArray UnsentQueue::dateText(const QByteArray& stem)
{
    // The stem starts with YYMMDDhhmmss: "250314093005" gives "14.03.2025 9:30", the seconds
    // checked but not shown.
    const QByteArray stamp = stem.left(12);
    const bool digits = stamp.size() == 12
        && std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const auto field = [&](int i) { return stamp.mid(i * 2, 2).toInt(); };
        const QDate date(2000 + field(0), field(1), field(2));
        const QTime time(field(3), field(4), field(5));
        if (date.isValid() && time.isValid()) {
            return QString::asprintf(
                "%02d.%02d.%04d %d:%02d", date.day(), date.month(), date.year(), time.hour(), time.minute())
                .toLatin1();
        }
    }
    // Reached when the first 12 characters are not all digits or make no valid date or time, such
    // as month 13.
    return CP("<Неизвестная дата>");
}
