// Which base a file named from outside holds: its content where that tells, else its extension.
#include "tables/base_file_kind.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Registers BaseFileKind as a metatype so it can serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(BaseFileKind)

class tst_tables_base_file_kind : public QObject {
    Q_OBJECT
private:
    // One temporary directory serves the whole test object. Each row writes into its own subfolder
    // of it, so a file left by one row can't change what a later row detects.
    QTemporaryDir m_dir;

private slots:
    // The rows cover four cases. When the content is recognised it wins over a contradicting
    // extension. When the file is missing, the extension decides, in either letter case. A
    // zero-byte .lxc file counts as a settings base. Unrecognised bytes under .lmb fall back to
    // the extension, while unrelated names and contents give Unknown.
    void kind_data()
    {
        QTest::addColumn<QString>("name");
        // The file's bytes; a null array: no file of that name.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<BaseFileKind>("kind");
        const QByteArray mailboxes = "[101]\r\nisVisible=1\r\nOwnerNum=101\r\nPwd=1111\r\n";
        const QByteArray settings = "[SYSPARAM]\r\nisVisible=1\r\nPassword[1]=8261\r\n[EXTTABLE]\r\nisVisible=1\r\n";
        QTest::newRow("mailbox base") << "office.lmb" << mailboxes << BaseFileKind::MailboxBase;
        QTest::newRow("settings base") << "office.lxc" << settings << BaseFileKind::SettingsBase;
        QTest::newRow("settings base of the other series") << "office.lyc" << settings << BaseFileKind::SettingsBase;
        QTest::newRow("settings base named as a mailbox base") << "office.lmb" << settings << BaseFileKind::SettingsBase;
        QTest::newRow("mailbox base named as a settings base") << "office.lxc" << mailboxes << BaseFileKind::MailboxBase;
        QTest::newRow("mailbox base without extension") << "office" << mailboxes << BaseFileKind::MailboxBase;
        QTest::newRow("settings section in other letters") << "office.ini" << QByteArray("[sysparam]\r\nA=1\r\n")
                                                          << BaseFileKind::SettingsBase;
        QTest::newRow("missing mailbox base") << "new.lmb" << QByteArray() << BaseFileKind::MailboxBase;
        QTest::newRow("missing settings base, capitals") << "NEW.LXC" << QByteArray() << BaseFileKind::SettingsBase;
        // QByteArray("") is empty but not null, so unlike the null rows this one really creates a
        // zero-byte file.
        QTest::newRow("empty settings base") << "empty.lxc" << QByteArray("") << BaseFileKind::SettingsBase;
        QTest::newRow("text file") << "notes.txt" << QByteArray("shopping list\r\n") << BaseFileKind::Unknown;
        QTest::newRow("other settings file") << "other.ini" << QByteArray("[Main]\r\nKey=1\r\n") << BaseFileKind::Unknown;
        QTest::newRow("missing other file") << "missing.wav" << QByteArray() << BaseFileKind::Unknown;
        QTest::newRow("binary named as a mailbox base") << "garbage.lmb" << QByteArray("\x01\x02\x03\xff", 4)
                                                       << BaseFileKind::MailboxBase;
    }
    void kind()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(BaseFileKind, kind);
        // The folder is named after the row's data tag, with blanks turned into underscores.
        // Several rows use the same "office.lmb" or "office.lxc" name, and this keeps each row's
        // file apart.
        const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QLatin1Char('/') + name;
        // A null array writes nothing. The path is still passed on, so detection of a file that
        // does not exist is tested.
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The QFile is closed when this block ends, so its bytes are on disk before
            // DetectBaseFileKind reads the path.
            file.write(content);
        }
        QCOMPARE(DetectBaseFileKind(path), kind);
    }
};

QTEST_MAIN(tst_tables_base_file_kind)
#include "tst_tables_base_file_kind.moc"
