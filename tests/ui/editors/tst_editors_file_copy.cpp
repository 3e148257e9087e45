/*
 * Checks CopyFileKeepingExisting in a private temporary folder. The copy is made only when the
 * target is absent; an existing target keeps its content and the call returns false. The source is
 * never changed. A missing source or target folder returns false and adds no file. init empties
 * the folder before each test, so each check sees only that test's files.
 */
#include "core/file_copy.h"
#include "ui/editors/message_file_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_editors_file_copy : public QObject {
    Q_OBJECT
private:
    // One folder for the whole test; init empties it.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }
    void write(const QString& name, const QByteArray& content)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // A missing file reads as "<missing>", so it can never equal real content.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Hidden files are listed too and sorted by name, so a leftover file fails the comparisons.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private slots:
    void init()
    {
        // Runs before every test function and data row.
        for (const QString& name : files())
            QFile::remove(path(name));
    }

    // A copy that keeps a file already there: the greeting of a mailbox.
    void copiesUnlessThere_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("new file") << false << true << QByteArray("new");
        QTest::newRow("existing kept") << true << false << QByteArray("old");
    }
    void copiesUnlessThere()
    {
        QFETCH(bool, existing);
        QFETCH(bool, result);
        QFETCH(QByteArray, target);
        write("source.wav", "new");
        if (existing)
            write("target.wav", "old");
        // With a target present the call returns false and "old" stays.
        QCOMPARE(CopyFileKeepingExisting(path("source.wav"), path("target.wav")), result);
        QCOMPARE(read("target.wav"), target);
        QCOMPARE(read("source.wav"), QByteArray("new"));
        // Either way exactly these two files exist.
        QCOMPARE(files(), (QStringList { "source.wav", "target.wav" }));
    }

    // A source that cannot be read, or a folder that is not there, leaves nothing behind.
    void failedCopyLeavesNothing()
    {
        QVERIFY(!CopyFileKeepingExisting(path("missing.wav"), path("other.wav")));
        QCOMPARE(files(), QStringList());
        write("source.wav", "new");
        // A target in a folder that does not exist fails and leaves source.wav as the only file.
        QVERIFY(!CopyFileKeepingExisting(path("source.wav"), path("no/such/folder/target.wav")));
        QCOMPARE(files(), QStringList { "source.wav" });
    }
};

QTEST_GUILESS_MAIN(tst_editors_file_copy)
#include "tst_editors_file_copy.moc"
