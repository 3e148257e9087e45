/*
 * Tests CopyFileComplete inside a temporary folder. Each case writes small files through the
 * helpers and calls the copy with a replace flag. It then checks the target's bytes, that the
 * source is unchanged and the exact set of files left. No side file may remain after success or
 * failure.
 */
#include "model/file_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_model_file_copy : public QObject {
    Q_OBJECT
private:
    // One folder serves every test, and the tests reuse file names, so init() empties it first.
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
        // A marker instead of empty bytes lets a missing file be told apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Hidden files are listed too, so a leftover hidden temporary file would fail the file-list
    // checks.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

private slots:
    void init()
    {
        for (const QString& name : files())
            QFile::remove(path(name));
    }

    void copies_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("new file") << false << false << true << QByteArray("new");
        QTest::newRow("new file, replacing") << false << true << true << QByteArray("new");
        // With replace off, an existing target keeps "old" and the call reports false.
        QTest::newRow("existing kept") << true << false << false << QByteArray("old");
        QTest::newRow("existing replaced") << true << true << true << QByteArray("new");
    }
    void copies()
    {
        QFETCH(bool, existing);
        QFETCH(bool, replace);
        QFETCH(bool, result);
        QFETCH(QByteArray, target);
        write("source.wav", "new");
        if (existing)
            write("target.wav", "old");
        QCOMPARE(CopyFileComplete(path("source.wav"), path("target.wav"), replace), result);
        QCOMPARE(read("target.wav"), target);
        QCOMPARE(read("source.wav"), QByteArray("new"));
        // In every row exactly the source and the target remain.
        QCOMPARE(files(), (QStringList { "source.wav", "target.wav" }));
    }

    // A source that cannot be read leaves the target as it was and nothing beside it.
    void unreadableSourceChangesNothing()
    {
        write("target.wav", "old");
        // The copy fails with replace on or off, and the failed call must not create the other
        // target either.
        QVERIFY(!CopyFileComplete(path("missing.wav"), path("target.wav"), true));
        QVERIFY(!CopyFileComplete(path("missing.wav"), path("other.wav"), false));
        QCOMPARE(read("target.wav"), QByteArray("old"));
        QCOMPARE(files(), QStringList { "target.wav" });
    }

    void unwritableFolderFails()
    {
        write("source.wav", "new");
        // With the folder absent, the copy fails whether replacing is allowed or not.
        QVERIFY(!CopyFileComplete(path("source.wav"), path("no/such/folder/target.wav"), false));
        QVERIFY(!CopyFileComplete(path("source.wav"), path("no/such/folder/target.wav"), true));
    }
};

QTEST_GUILESS_MAIN(tst_model_file_copy)
#include "tst_model_file_copy.moc"
