/*
 * Checks WorkFolders::PrepareTempFolder and PrepareUnsentFolder against a fresh tree that init()
 * builds before each test. The tree has a "temp" folder named by the TEMP text, an "outside"
 * folder whose keep.txt must survive, and a "data" folder for the fallback. Each test puts the
 * per-user folder temp/lirex-<euid>/ into one state: missing, full of files and links, too open,
 * or replaced by a link, a plain file or another user's folder. It then checks the returned path,
 * that the folder is empty and that its mode is 0700. Refused cases must fall back to data/Temp/
 * and leave the refused entry as it was.
 */
#include "core/work_folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& data = "x")
{
    // Missing parents are created first, so one call can write a deep path such as
    // sub/nested/deep.wav; a failed open records a test failure naming the path.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(data);
}

QStringList entries(const QString& folder)
{
    // Hidden and System widen the list so that dot files and special entries count as leftovers;
    // an empty list therefore means nothing at all remains.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

mode_t modeOf(const QString& path)
{
    struct stat st { };
    // lstat rather than stat, so a symbolic link reports its own mode and not its target's; a
    // missing path gives 0, which never equals 0700.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type, so a
    // folder made private compares equal to exactly 0700.
    return st.st_mode & 07777;
}

QString privateName()
{
    // For example, effective uid 1000 gives "lirex-1000/"; the trailing slash matches the form
    // PrepareTempFolder returns.
    return QStringLiteral("lirex-%1/").arg(uint(::geteuid()));
}

} // namespace

class tst_core_work_folders : public QObject {
    Q_OBJECT
private:
    // Replaced in init() before every test function, so each test starts on an empty tree and the
    // previous tree is removed with the old object.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_root; // holds "temp/" (the TEMP text), "data/" and "outside/"
    TempFolderSources m_sources;

    QString tempFolder() const { return m_root + "temp/" + privateName(); }
    QString fallbackFolder() const { return m_root + "data/Temp/"; }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = m_dir->path() + '/';
        QDir().mkpath(m_root + "temp");
        QDir().mkpath(m_root + "outside");
        writeFile(m_root + "outside/keep.txt", "keep");
        // Only temp, outside and data are created; "system" stays absent unless a test makes it.
        m_sources.tempText = m_root + "temp";
        m_sources.systemTemp = m_root + "system";
        m_sources.dataFolder = m_root + "data";
    }

    void createdPrivateWhenMissing()
    {
        const QString folder = WorkFolders::PrepareTempFolder(m_sources);
        QCOMPARE(folder, tempFolder());
        QVERIFY(folder.endsWith('/'));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(modeOf(folder), mode_t(0700));
    }

    void emptiedAtStartWithoutFollowingLinks()
    {
        const QString folder = tempFolder();
        writeFile(folder + "message.wav");
        writeFile(folder + ".hidden");
        writeFile(folder + "sub/nested/deep.wav");
        writeFile(folder + "sub/.hidden");
        writeFile(folder + "locked/inside.wav");
        // Owner read and execute only, so the folder's contents cannot be removed without first
        // making it writable again.
        QVERIFY(QFile::setPermissions(folder + "locked", QFile::ReadOwner | QFile::ExeOwner));
        // The links point outside the folder; emptying must delete the links themselves and must
        // not follow them into outside.
        QVERIFY(QFile::link(m_root + "outside", folder + "dirlink"));
        QVERIFY(QFile::link(m_root + "outside/keep.txt", folder + "filelink"));
        QVERIFY(QFile::link(m_root + "outside", folder + "sub/dirlink"));
        QVERIFY(QFile::link(m_root + "nowhere", folder + "dangling"));

        // The same path comes back, and everything inside is gone, including the locked folder's
        // content and the dangling link.
        QCOMPARE(WorkFolders::PrepareTempFolder(m_sources), folder);
        QCOMPARE(entries(folder), QStringList());
        QCOMPARE(entries(m_root + "outside"), QStringList { "keep.txt" });
        QFile kept(m_root + "outside/keep.txt");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));
    }

    void tempTextWithReference()
    {
        qputenv("LIREX_TST_ROOT", m_root.toUtf8());
        // %NAME% references come from the environment: LIREX_TST_ROOT becomes m_root and the unset
        // LIREX_TST_UNSET becomes nothing, so the text resolves to m_root + "temp".
        m_sources.tempText = "%LIREX_TST_ROOT%temp%LIREX_TST_UNSET%";
        QCOMPARE(WorkFolders::PrepareTempFolder(m_sources), tempFolder());
    }

    void emptyTempTextUsesSystemTemp()
    {
        QDir().mkpath(m_root + "system");
        // The text expands to nothing, so systemTemp becomes the base; it is created just before
        // this because init() leaves it absent.
        m_sources.tempText = "%LIREX_TST_UNSET%";
        QCOMPARE(WorkFolders::PrepareTempFolder(m_sources), m_root + "system/" + privateName());
    }

    void widerPermissionsNarrowed()
    {
        QVERIFY(QDir().mkpath(tempFolder()));
        // Set with chmod because mkpath applies the umask and might not give 0777.
        QVERIFY(::chmod(QFile::encodeName(tempFolder()).constData(), 0777) == 0);
        QCOMPARE(WorkFolders::PrepareTempFolder(m_sources), tempFolder());
        QCOMPARE(modeOf(tempFolder()), mode_t(0700));
    }

    void refusedFolderFallsBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link to a folder") << "link";
        QTest::newRow("plain file") << "file";
        QTest::newRow("owned by another user") << "foreign";
        QTest::newRow("TEMP folder missing") << "missing";
    }

    void refusedFolderFallsBack()
    {
        QFETCH(QString, kind);
        // The folder path without its trailing slash, so a link, a file or a foreign folder can
        // take exactly that name.
        const QString target = tempFolder().chopped(1);
        if (kind == "link") {
            QVERIFY(QFile::link(m_root + "outside", target));
        } else if (kind == "file") {
            writeFile(target, "keep");
        } else if (kind == "foreign") {
            if (::geteuid() != 0)
                QSKIP("needs root to give a folder to another user");
            writeFile(target + "/theirs.txt");
            // Handing the folder to another uid needs root, which is why other runs skip this row.
            QVERIFY(::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0);
        } else {
            // The TEMP text names a folder that does not exist, so even the parent of the private
            // folder is missing.
            m_sources.tempText = m_root + "no/such";
        }
        // A leftover in the fallback proves that data/Temp/ is emptied as well.
        writeFile(fallbackFolder() + "old/left.wav");

        QCOMPARE(WorkFolders::PrepareTempFolder(m_sources), fallbackFolder());
        QCOMPARE(entries(fallbackFolder()), QStringList());
        QCOMPARE(modeOf(fallbackFolder()), mode_t(0700));

        // What was refused is left untouched.
        QCOMPARE(entries(m_root + "outside"), QStringList { "keep.txt" });
        if (kind == "file")
            QCOMPARE(QFileInfo(target).size(), 4);
        if (kind == "foreign") {
            QCOMPARE(entries(target), QStringList { "theirs.txt" });
            QCOMPARE(QFileInfo(target).ownerId(), 65534u);
        }
        if (kind == "link")
            QVERIFY(QFileInfo(target).isSymLink());
    }

    void unsentFolderKept()
    {
        const QString unsent = WorkFolders::PrepareUnsentFolder(m_root + "data");
        QCOMPARE(unsent, m_root + "data/Unsent/");
        QVERIFY(QFileInfo(unsent).isDir());
        writeFile(unsent + "message.eml");
        writeFile(unsent + "message.wav");

        // Emptying data/Temp must not touch its sibling Unsent, and a second PrepareUnsentFolder
        // returns the same path without clearing it.
        WorkFolders::PrepareTempFolder(m_sources);
        QCOMPARE(WorkFolders::PrepareUnsentFolder(m_root + "data"), unsent);
        QCOMPARE(entries(unsent), (QStringList { "message.eml", "message.wav" }));
    }

    void defaultFoldersArePerUser()
    {
        // Tests run with a private XDG_DATA_HOME.
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/Brask/Lirex/";
        // The defaults are derived from XDG_DATA_HOME, so a private value keeps the test away from
        // the real user's folders.
        QCOMPARE(WorkFolders::dataFolder(), data);
        QCOMPARE(TempFolderSources::fromEnvironment().dataFolder, data);
        QCOMPARE(WorkFolders::PrepareUnsentFolder(), data + "Unsent/");
    }
};

QTEST_GUILESS_MAIN(tst_core_work_folders)
#include "tst_core_work_folders.moc"
