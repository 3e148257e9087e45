// YMODEM: the receiver and the sender against lrzsz's sb and rb over a socat pty pair, and
// against scripted senders and receivers that garble, repeat, cancel or fall silent.
#include "link/device_link.h"
#include "link/ymodem.h"
#include "support/pty_peer.h"
#include "support/scripted_channel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The same seed always gives the same bytes, so a failing size or row can be rerun with the same
// data.
QByteArray randomBytes(qint64 size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Succeeds only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be read yields "<missing>", which never equals the test data, so the
    // comparison fails instead of matching an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Memory sink for the scripted cases.
class MemorySink final : public Ymodem::Sink {
public:
    // Records the announced name and accepts any file. The size argument is ignored.
    bool open(const QByteArray& n, qint64) override
    {
        name = n;
        opened = true;
        return true;
    }
    bool write(QByteArrayView data) override
    {
        bytes += data.toByteArray();
        return true;
    }
    bool finish() override
    {
        finished = true;
        return true;
    }
    // The receive failure tests check that abandon is called exactly when open was.
    void abandon() override { abandoned = true; }
    QByteArray name;
    QByteArray bytes;
    bool opened = false;
    bool finished = false;
    bool abandoned = false;
};

// Two CAN bytes are what the tests expect at the end of the written bytes whenever a transfer is
// given up.
const QByteArray kCan2 = QByteArray(2, char(Ymodem::CAN));

} // namespace

class TestLinkYmodem : public QObject {
    Q_OBJECT

private slots:
    void crc()
    {
        // 0x31C3 is the standard CRC-16/XMODEM check value for "123456789".
        QCOMPARE(Ymodem::crc16("123456789"), quint16(0x31C3));
        QByteArray data = "any block";
        const quint16 crc = Ymodem::crc16(data);
        // Appending the CRC high byte first makes the CRC over data plus CRC zero, which is how a
        // receiver can check a whole block.
        data.append(char(crc >> 8));
        data.append(char(crc & 0xff));
        QCOMPARE(Ymodem::crc16(data), quint16(0));
    }

    void safeNames_data()
    {
        QTest::addColumn<QByteArray>("announced");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("plain") << QByteArray("msg001.lxm") << QByteArray("msg001.lxm");
        // Only the part after the last slash or backslash is kept.
        QTest::newRow("path") << QByteArray("../../etc/passwd") << QByteArray("passwd");
        QTest::newRow("backslash path") << QByteArray("C:\\dir\\m.lxm") << QByteArray("m.lxm");
        // A last part of "..", ".", a leading dot, a trailing slash, any control byte or an empty
        // name all fall back to "received.bin".
        QTest::newRow("parent as last part") << QByteArray("a/..") << QByteArray("received.bin");
        QTest::newRow("dot") << QByteArray(".") << QByteArray("received.bin");
        QTest::newRow("hidden file") << QByteArray(".bashrc") << QByteArray("received.bin");
        QTest::newRow("hidden file after a path") << QByteArray("../.ssh/.authorized_keys") << QByteArray("received.bin");
        QTest::newRow("dot inside") << QByteArray("a.b.lxm") << QByteArray("a.b.lxm");
        QTest::newRow("ends in slash") << QByteArray("dir/") << QByteArray("received.bin");
        QTest::newRow("control character") << QByteArray("a\x01.lxm") << QByteArray("received.bin");
        QTest::newRow("line end") << QByteArray("a\n.lxm") << QByteArray("received.bin");
        QTest::newRow("empty") << QByteArray() << QByteArray("received.bin");
        // Bytes above 0x7f, such as cp1251 letters, are kept as they are.
        QTest::newRow("cp1251 letters") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2.lxm") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2.lxm");
    }
    void safeNames()
    {
        QFETCH(QByteArray, announced);
        QTEST(Ymodem::safeFileName(announced), "stored");
    }

    // The file lands in the folder under its safe name and nowhere else.
    void receiveIntoFolder()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir(root.path()).mkdir("in"));
        const QString folder = root.filePath("in");
        ScriptedChannel channel;
        // The first argument of feed is the number of receiver writes after which the bytes become
        // readable. Block 0 is readable at once, and block 1 follows the "C", the ACK of block 0
        // and the second "C".
        channel.feed(0, ymodemHeader("../escape.lxm", 5));
        channel.feed(3, ymodemBlock(1, "hello", true));
        channel.feed(4, QByteArray(1, char(Ymodem::EOT)));
        // A block 0 with an empty name ends the batch.
        channel.feed(6, ymodemHeader("", 0));
        Ymodem::FolderSink sink(folder);
        QByteArray name;
        QCOMPARE(Ymodem::receive(channel, sink, nullptr, &name), Link::kOk);
        // The caller gets the name as announced, while the file on disk uses the safe name.
        QCOMPARE(name, QByteArray("../escape.lxm"));
        QCOMPARE(sink.fileName(), QStringLiteral("escape.lxm"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "escape.lxm" });
        QCOMPARE(readFile(QDir(folder).filePath("escape.lxm")), QByteArray("hello"));
        // Nothing was written one level up, so "../" did not lead out of the folder.
        QCOMPARE(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A file already in the folder is never replaced, whatever it is: the new one takes the
    // first free numbered name, readable by others as a saved file is, and the old ones keep
    // their bytes.
    void receiveNeverReplaces_data()
    {
        QTest::addColumn<QByteArray>("announced");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("stored");
        QTest::newRow("free name") << QByteArray("m.lxm") << QStringList { "other.lxm" } << "m.lxm";
        QTest::newRow("name taken") << QByteArray("m.lxm") << QStringList { "m.lxm" } << "m (2).lxm";
        QTest::newRow("numbered names taken") << QByteArray("m.lxm") << QStringList { "m.lxm", "m (2).lxm" }
                                              << "m (3).lxm";
        QTest::newRow("without extension") << QByteArray("notes") << QStringList { "notes" } << "notes (2)";
        // The rows below mark entries that are not plain files with a prefix, which the loop in
        // receiveNeverReplaces decodes.
        QTest::newRow("a link in the way") << QByteArray("m.lxm") << QStringList { "@m.lxm" } << "m (2).lxm";
        QTest::newRow("a folder in the way") << QByteArray("m.lxm") << QStringList { "/m.lxm" } << "m (2).lxm";
        // ".profile" maps to "received.bin", which is free, so the existing ".profile" is left
        // alone.
        QTest::newRow("hidden name taken elsewhere") << QByteArray(".profile") << QStringList { ".profile" }
                                                     << "received.bin";
    }
    void receiveNeverReplaces()
    {
        QFETCH(QByteArray, announced);
        QFETCH(QStringList, present);
        QFETCH(QString, stored);
        QTemporaryDir root;
        const QString folder = root.filePath("in");
        QVERIFY(QDir().mkdir(folder));
        const QString target = root.filePath("target");
        // The link target outside the folder must keep its bytes, which shows the link was never
        // written through.
        QVERIFY(writeFile(target, "target"));
        QStringList before;
        for (const QString& entry : present) {
            // "@name" is a link to a file outside, "/name" a folder, anything else a file.
            const QString path = QDir(folder).filePath(entry.startsWith('@') || entry.startsWith('/') ? entry.mid(1) : entry);
            if (entry.startsWith('@'))
                QVERIFY(QFile::link(target, path));
            else if (entry.startsWith('/'))
                QVERIFY(QDir().mkdir(path));
            else
                QVERIFY(writeFile(path, entry.toUtf8()));
            before.append(QFileInfo(path).fileName());
        }
        ScriptedChannel channel;
        channel.feed(0, ymodemHeader(announced, 5));
        channel.feed(3, ymodemBlock(1, "hello", true));
        channel.feed(4, QByteArray(1, char(Ymodem::EOT)));
        channel.feed(6, ymodemHeader("", 0));
        Ymodem::FolderSink sink(folder);
        QByteArray name;
        QCOMPARE(Ymodem::receive(channel, sink, nullptr, &name), Link::kOk);
        QCOMPARE(sink.fileName(), stored);
        QCOMPARE(readFile(QDir(folder).filePath(stored)), QByteArray("hello"));
        // The 0x7777 mask keeps every read, write and execute flag, so the file must be exactly
        // owner read/write plus group and other read (0644), with no execute bit.
        QCOMPARE(QFileInfo(QDir(folder).filePath(stored)).permissions() & 0x7777,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        for (const QString& entry : present) {
            // Links and folders have no bytes of their own to compare; the link is covered by the
            // check on target.
            if (!entry.startsWith('@') && !entry.startsWith('/'))
                QCOMPARE(readFile(QDir(folder).filePath(entry)), entry.toUtf8());
        }
        QCOMPARE(readFile(target), QByteArray("target"));
        QStringList after = before;
        if (!after.contains(stored))
            after.append(stored);
        after.sort();
        QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.sort();
        // The folder must hold exactly the earlier entries plus the stored name, with no temporary
        // files left over.
        QCOMPARE(entries, after);
    }

    // Line trouble on the way in; each case ends with a complete, correct file.
    void receiveRecovers_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::newRow("CRC error") << "crc";
        QTest::newRow("noise before a block") << "noise";
        QTest::newRow("block broken off") << "broken";
        QTest::newRow("wrong block number") << "number";
        QTest::newRow("128-byte blocks mixed in") << "small";
    }
    void receiveRecovers()
    {
        QFETCH(QString, trouble);
        // 1500 bytes are one full 1024-byte block plus 476 bytes in a second block.
        const QByteArray data = randomBytes(1500, 7);
        ScriptedChannel channel;
        channel.feed(0, ymodemHeader("m.lxm", data.size()));
        QByteArray first = ymodemBlock(1, data.left(1024), true);
        if (trouble == "crc") {
            QByteArray bad = first;
            // Flipping one bit inside the data makes the block's CRC fail.
            bad[500] = char(bad[500] ^ 0x40);
            channel.feed(3, bad);
        } else if (trouble == "noise") {
            // Stray bytes followed by only 300 bytes of the block, so the block never arrives
            // whole.
            channel.feed(3, "\x7f\x33" + first.left(300));
        } else if (trouble == "broken") {
            channel.feed(3, first.left(700));
        } else if (trouble == "number") {
            // Block 2 arrives where block 1 is expected.
            channel.feed(3, ymodemBlock(2, data.left(1024), true));
        }
        if (trouble == "small") {
            // 1024 bytes as eight 128-byte blocks, then the rest in one 1024-byte block.
            for (int i = 0; i < 8; ++i)
                channel.feed(3 + i, ymodemBlock(quint8(1 + i), data.mid(i * 128, 128), false));
            // Eight 128-byte blocks cover 1024 bytes, so the remaining 476 bytes go in block 9.
            // Only the 1500 announced bytes may reach the sink.
            channel.feed(11, ymodemBlock(9, data.mid(1024), true));
            channel.feed(12, QByteArray(1, char(Ymodem::EOT)));
            channel.feed(14, ymodemHeader("", 0));
        } else {
            // After the NAK (4th write) the block comes again.
            channel.feed(4, first);
            channel.feed(5, ymodemBlock(2, data.mid(1024), true));
            channel.feed(6, QByteArray(1, char(Ymodem::EOT)));
            channel.feed(8, ymodemHeader("", 0));
        }
        MemorySink sink;
        QCOMPARE(Ymodem::receive(channel, sink, nullptr, nullptr), Link::kOk);
        // The sink must hold exactly 1500 bytes, so whatever fills out the last 1024-byte block is
        // not written.
        QCOMPARE(sink.bytes, data);
        QVERIFY(sink.finished);
        // Exactly one NAK: the single bad delivery is rejected once and the resend is accepted.
        if (trouble != "small")
            QCOMPARE(channel.written.count(char(Ymodem::NAK)), 1);
    }

    void receiveFails_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("result");
        QTest::newRow("silence before block 0") << "silence" << int(Link::kFileTimeout);
        QTest::newRow("CAN during the data") << "cancel" << int(Link::kFileCancelled);
        QTest::newRow("a block repeated ten times") << "repeat" << int(Link::kFileTooManyFailures);
        QTest::newRow("garbled block 0 ten times") << "badheader" << int(Link::kFileTooManyFailures);
    }
    void receiveFails()
    {
        QFETCH(QString, script);
        ScriptedChannel channel;
        if (script == "cancel") {
            // The header announces 5000 bytes, so after one 1024-byte block the transfer is still
            // under way when CAN arrives.
            channel.feed(0, ymodemHeader("m.lxm", 5000));
            channel.feed(3, ymodemBlock(1, randomBytes(1024, 1), true));
            channel.feed(4, QByteArray(2, char(Ymodem::CAN)));
        } else if (script == "repeat") {
            channel.feed(0, ymodemHeader("m.lxm", 5000));
            channel.feed(3, ymodemBlock(1, randomBytes(1024, 1), true));
            for (int i = 0; i < 10; ++i)
                channel.feed(4 + i, ymodemBlock(1, randomBytes(1024, 1), true));
        } else if (script == "badheader") {
            QByteArray bad = ymodemHeader("m.lxm", 1);
            // Flipping a bit inside block 0 breaks its CRC on every try.
            bad[40] = char(bad[40] ^ 1);
            // Each failure is answered by NAK and a new "C": two writes per try.
            for (int i = 0; i < 10; ++i)
                channel.feed(i * 2, bad);
        }
        MemorySink sink;
        QTEST(Ymodem::receive(channel, sink, nullptr, nullptr), "result");
        // Every failure, including a cancel by the sender, ends with two CAN bytes from the
        // receiver.
        QVERIFY(channel.written.endsWith(kCan2));
        QVERIFY(!sink.finished);
        // abandon is called only for a file that was opened, and a file that was never opened is
        // not abandoned.
        QCOMPARE(sink.abandoned, sink.opened);
        if (script == "silence")
            QCOMPARE(channel.written, QByteArray(10, 'C') + kCan2);
    }

    void receiveEmptyBatch()
    {
        ScriptedChannel channel;
        // An EOT instead of block 0 is an empty batch: the result is kOk and no file is opened.
        channel.feed(0, QByteArray(1, char(Ymodem::EOT)));
        MemorySink sink;
        QByteArray name = "x";
        QCOMPARE(Ymodem::receive(channel, sink, nullptr, &name), Link::kOk);
        // name starts as "x", so this shows the receiver clears it.
        QVERIFY(name.isEmpty());
        QVERIFY(!sink.opened);
    }

    // The sender: NAK brings the block again, CAN ends it, ten NAKs give up.
    void sendAnswers_data()
    {
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<int>("result");
        // A block is 3 header bytes plus 128 or 1024 data bytes plus a 2-byte CRC, which gives the
        // sizes 133 and 1029 used below.
        QTest::addColumn<int>("blocks"); // blocks put on the line
        const QByteArray ack(1, char(Ymodem::ACK));
        const QByteArray nak(1, char(Ymodem::NAK));
        // The blocks are the header, one 1024-byte block for the 1000-byte file, and the closing
        // empty header. The EOT is a single byte and is not counted.
        QTest::newRow("clean") << ack + "C" + ack + ack + "C" + ack << 0 << 3;
        // The NAK makes the data block go out twice: 4 blocks.
        QTest::newRow("NAK on the data block") << ack + "C" + nak + ack + ack + "C" + ack << 0 << 4;
        QTest::newRow("noise among the answers") << "C" + ack + "xC" + ack + ack + "C" + ack << 0 << 3;
        QTest::newRow("NAK on EOT") << ack + "C" + ack + nak + ack + "C" + ack << 0 << 3;
        // The closing block goes out a second time, yet the send still returns 0.
        QTest::newRow("closing block not acknowledged") << ack + "C" + ack + ack + "C" << 0 << 4;
        QTest::newRow("CAN") << ack + "C" + QByteArray(1, char(Ymodem::CAN)) << 17 << 2;
        // Header, then the data block sent once and again after each of the first nine NAKs: 11
        // blocks. The tenth NAK makes the sender give up.
        QTest::newRow("ten NAKs") << ack + "C" + nak.repeated(10) << 14 << 11;
        QTest::newRow("no C after EOT") << ack + "C" + ack + ack + ack << 100 << 2;
    }
    void sendAnswers()
    {
        QFETCH(QByteArray, answers);
        QTemporaryDir dir;
        const QString path = dir.filePath("greeting.lxm");
        QVERIFY(writeFile(path, randomBytes(1000, 3)));
        ScriptedChannel channel;
        // Every answer byte is readable from the start: a sender reads them in order.
        channel.feed(0, answers);
        const LinkResult r = Ymodem::send(channel, path, nullptr);
        QTEST(r, "result");
        QFETCH(int, blocks);
        const auto isBlock = [](const QByteArray& piece) { return piece.size() == 133 || piece.size() == 1029; };
        QCOMPARE(std::count_if(channel.pieces.begin(), channel.pieces.end(), isBlock), blocks);
        if (r != Link::kOk)
            QVERIFY(channel.written.endsWith(kCan2));
        const QByteArray header = ymodemHeader("greeting.lxm", 1000).left(3);
        QVERIFY(channel.written.startsWith(header));
        // The literal is split so that "\0" is not followed by a digit, which would be read as
        // part of a longer octal escape.
        QVERIFY(channel.written.mid(3).startsWith("greeting.lxm\0"
                                                  "1000"));
    }

    void sendMissingFile()
    {
        ScriptedChannel channel;
        QCOMPARE(Ymodem::send(channel, "/nonexistent/file.lxm", nullptr), Link::kNoSuchFile);
        // A missing file is reported before anything goes on the line.
        QVERIFY(channel.written.isEmpty());
    }

    // ---- against lrzsz over a pty pair

    void againstLrzsz_data()
    {
        QTest::addColumn<qint64>("size");
        // Sizes of 0 and on either side of the 128-byte and 1024-byte block sizes, plus one large
        // file.
        for (qint64 size : { 0, 1, 127, 128, 1023, 1024, 1025, 300000 })
            QTest::addRow("%lld bytes", size) << size;
    }
    void againstLrzsz()
    {
        QFETCH(qint64, size);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The seed depends on the size, so each row gets different data.
        const QByteArray data = randomBytes(size, quint32(size) + 11);
        QVERIFY(QDir(dir.path()).mkdir("out"));
        QVERIFY(QDir(dir.path()).mkdir("in"));
        QVERIFY(QDir(dir.path()).mkdir("back"));
        QVERIFY(writeFile(dir.filePath("out/sample.lxm"), data));

        SocatPair pair(dir.path());
        QVERIFY(pair.isValid());
        DeviceLink link;
        QVERIFY(link.OpenPortAt(pair.linkEnd()));

        // sb sends, the link receives.
        QProcess sb;
        sb.setWorkingDirectory(dir.filePath("out"));
        sb.setStandardInputFile(pair.programEnd());
        sb.setStandardOutputFile(pair.programEnd());
        // The -k option makes sb send 1024-byte blocks.
        sb.start("sb", { "--ymodem", "-k", "sample.lxm" });
        QVERIFY(sb.waitForStarted());
        QString name;
        QCOMPARE(link.ReceiveFile(dir.filePath("in"), name), Link::kOk);
        QCOMPARE(name, QStringLiteral("sample.lxm"));
        // sb may already have exited by the time ReceiveFile returns, so waiting is needed only
        // while it still runs.
        QVERIFY(sb.state() == QProcess::NotRunning || sb.waitForFinished(60000));
        QCOMPARE(sb.exitCode(), 0);
        QCOMPARE(readFile(dir.filePath("in/sample.lxm")), data);

        // The link sends, rb receives.
        QProcess rb;
        rb.setWorkingDirectory(dir.filePath("back"));
        rb.setStandardInputFile(pair.programEnd());
        rb.setStandardOutputFile(pair.programEnd());
        rb.start("rb", { "--ymodem", "-y" });
        QVERIFY(rb.waitForStarted());
        // Waiting for rb's first "C" shows rb is listening before the send starts.
        QCOMPARE(link.WaitForText("C", 30000), Link::kOk);
        // Drops the bytes read so far, so SendFile reads only what rb writes from this point on.
        link.PurgeRead();
        QCOMPARE(link.SendFile(dir.filePath("in/sample.lxm")), Link::kOk);
        QVERIFY(rb.state() == QProcess::NotRunning || rb.waitForFinished(60000));
        QCOMPARE(rb.exitCode(), 0);
        // The file went out and came back through both programs and must match the original bytes.
        QCOMPARE(readFile(dir.filePath("back/sample.lxm")), data);
    }
};

QTEST_GUILESS_MAIN(TestLinkYmodem)
#include "tst_link_ymodem.moc"
