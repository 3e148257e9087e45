// The diagnostics log: the brace splitter over pieces of the stream, the parsing of a record,
// the filter of the grid's model, the saved lines, and a run against the device emulator.
#include "link/device_link.h"
#include "link/diagnostics_log_model.h"
#include "link/diagnostics_session.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "support/recording_link_ui.h"
#include "tools/lxdevice_scenario.h"

#include <QTimer>
#include <QtTest>

// Each slot is a separate Qt Test case; a slot ending in _data adds the rows that QFETCH reads in
// the slot of the same name without that suffix, and the test runs once per row.
class TestLinkDiagnostics : public QObject {
    Q_OBJECT

private slots:
    // Pieces of the stream in, record texts out (joined by "|"); the text left waiting.
    void splitter_data()
    {
        // The pieces are fed in order to one splitter, so a record may begin in one piece and end
        // in a later one.
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QByteArray>("pending");
        // Text before the first opening brace is dropped. The "{I" after the closing brace has no
        // closing brace yet, so it stays pending rather than becoming a record.
        QTest::newRow("record with noise and the start of the next")
            << QByteArrayList { "noise\r\n{C:1 13.12.26 10:00:00 RING}more text{I" } << QByteArray("C:1 13.12.26 10:00:00 RING")
            << QByteArray("{I");
        QTest::newRow("record split over three pieces")
            << QByteArrayList { "xx{E:0 13.12", ".26 10:00:01 DTMF", " 5}\r\n" } << QByteArray("E:0 13.12.26 10:00:01 DTMF 5")
            << QByteArray();
        QTest::newRow("closing brace without an opening one is dropped")
            << QByteArrayList { "abc}def{I:* 13.12.26 10:00:02 START}" } << QByteArray("I:* 13.12.26 10:00:02 START")
            << QByteArray();
        // Once a record is open, a second opening brace is kept as plain text, and the record ends
        // at the first closing brace.
        QTest::newRow("a brace inside a record stays in its text")
            << QByteArrayList { "{C:2 x{y}" } << QByteArray("C:2 x{y") << QByteArray();
        QTest::newRow("two records in one piece") << QByteArrayList { "{C:0 a}\r\n{E:1 b}" } << QByteArray("C:0 a|E:1 b")
                                                << QByteArray();
        QTest::newRow("noise alone leaves nothing") << QByteArrayList { "Your choice: ", "\r\n" } << QByteArray()
                                                  << QByteArray();
        // A brace pair with nothing inside gives one record with empty text.
        QTest::newRow("empty record") << QByteArrayList { "{}" } << QByteArray("") << QByteArray();
    }
    void splitter()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(QByteArray, records);
        QFETCH(QByteArray, pending);
        // One splitter serves every piece of a row, so the text left pending after one feed is
        // joined to the next piece.
        LogRecordSplitter splitter;
        QByteArrayList got;
        for (const QByteArray& chunk : chunks)
            got += splitter.feed(chunk);
        // Records are joined by "|", so a row with no records compares as an empty array.
        QCOMPARE(got.join('|'), records);
        // Whatever starts at an opening brace that has not been closed is what the splitter still
        // holds after the last piece.
        QCOMPARE(splitter.pending(), pending);
    }

    // A record's columns and its saved line.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("C on line index 1") << QByteArray("C:1 13.12.26 10:00:00 RING") << 1
                                           << QByteArray("2 | <<< | 13.12.26 10:00:00  |  RING\r\n");
        QTest::newRow("E") << QByteArray("E:0 13.12.26 10:00:01 DTMF 5") << 0
                           << QByteArray("1 | >>> | 13.12.26 10:00:01  |  DTMF 5\r\n");
        // "*" in place of a number gives line -1, and the saved line shows "*" again.
        QTest::newRow("I system") << QByteArray("I:* 13.12.26 10:00:02 START") << -1
                                  << QByteArray("* | INF | 13.12.26 10:00:02  |  START\r\n");
        QTest::newRow("X unparsed") << QByteArray("X:3 13.12.26 10:00:02 ODD") << 0
                                    << QByteArray("??? | ??? | ???  | X:3 13.12.26 10:00:02 ODD\r\n");
        // With no blank after the number, the line falls back to 0 (saved as "1"), everything
        // after the colon becomes the time, and the message is empty.
        QTest::newRow("no blank: line 0, all time") << QByteArray("C:short") << 0 << QByteArray("1 | <<< | short  | \r\n");
        // A negative number is not taken as a line: it gives -1 and saves as "*", the same as a
        // system record.
        QTest::newRow("negative is not a line") << QByteArray("C:-5 t") << -1 << QByteArray("* | <<< | t  | \r\n");
        // The parser does not check the line against the model, so 11 stays 11 and saves as "12".
        QTest::newRow("line beyond the model") << QByteArray("E:11 13.12.26 10:00:03 X") << 11
                                               << QByteArray("12 | >>> | 13.12.26 10:00:03  |  X\r\n");
        QTest::newRow("empty") << QByteArray() << 0 << QByteArray("??? | ??? | ???  | \r\n");
    }
    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QByteArray, saved);
        const LogRecord record = ParseLogRecord(text);
        QCOMPARE(record.line, line);
        QCOMPARE(record.saveLine(), saved);
    }

    // The boxes decide which records are rows; a change of a box shows or hides the records
    // already received; a record beyond the boxes is always shown.
    void filter()
    {
        DiagnosticsLogModel model;
        model.setLineCount(2);
        model.append({ ParseLogRecord("C:0 13.12.26 10:00:00 a"), ParseLogRecord("I:* 13.12.26 10:00:00 sys"),
            ParseLogRecord("E:1 13.12.26 10:00:00 b"), ParseLogRecord("X whatever"),
            ParseLogRecord("C:5 13.12.26 10:00:00 far") });
        auto column0 = [&] {
            QStringList texts;
            for (int row = 0; row < model.rowCount(); ++row)
                texts << model.data(model.index(row, 0)).toString();
            return texts.join(',');
        };
        // recordCount counts every record received; rowCount counts only the records the boxes let
        // through.
        QCOMPARE(model.recordCount(), 5);
        QCOMPARE(column0(), QStringLiteral("1,2,???,6"));
        model.setSystemShown(true);
        QCOMPARE(column0(), QStringLiteral("1,*,2,???,6"));
        model.setLineShown(0, false); // "Порт 1" also holds the unparsed records
        QCOMPARE(column0(), QStringLiteral("*,2,6"));
        // Row 0 is now the system record, so column 1 holds its kind text, INF.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("INF"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Сообщение"));
        // saveText writes only the rows now shown, in row order, each one as its saveLine.
        QCOMPARE(model.saveText(),
            QByteArray("* | INF | 13.12.26 10:00:00  |  sys\r\n2 | >>> | 13.12.26 10:00:00  |  b\r\n"
                       "6 | <<< | 13.12.26 10:00:00  |  far\r\n"));
        // clear drops the received records as well as the rows, so turning boxes on again brings
        // nothing back.
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.recordCount(), 0);
    }

    // Against the emulator: records arrive, "Стоп" leaves the menu cleanly ("3", "6"), and the
    // console answers the settings password afterwards; "Закрыть" gives 1; no device gives 3.
    void session_data()
    {
        // Each row ends the same streaming run one of two ways: through close() or through
        // pause().
        QTest::addColumn<bool>("close");
        QTest::newRow("stop") << false;
        QTest::newRow("close") << true;
    }
    void session()
    {
        QFETCH(bool, close);
        QVERIFY(SelectModel(29));
        QTemporaryDir dir;
        LxDeviceProcess device;
        // A fresh state folder per run, so nothing left from another test changes what the
        // emulator streams.
        QVERIFY(device.start({ "--state", dir.path() }));
        // The emulator's control channel answers "OK" when it accepts the command.
        QCOMPARE(device.control("stream-period 20"), QByteArray("OK"));
        RecordingLinkUi ui;
        DeviceLink link;
        link.setUi(&ui);
        link.setPortSettings(0, QString::fromLocal8Bit(device.devicePath));
        DiagnosticsSession session(link);
        QList<LogRecord> records;
        bool streaming = false;
        // Set from the session's callback, so the test can check later that the streaming stage
        // was reached.
        session.streaming = [&] { streaming = true; };
        // The callback adds each batch of records. From the tenth record on, it asks the session
        // to close or pause from inside the callback, and Run then returns that outcome.
        session.records = [&](const QList<LogRecord>& got) {
            records += got;
            if (records.size() >= 10) {
                if (close)
                    session.close();
                else
                    session.pause();
            }
        };
        // Run blocks until the session ends, and its result is the way the callback ended it.
        QCOMPARE(session.Run(), close ? DiagnosticsSession::Closed : DiagnosticsSession::Paused);
        QVERIFY(streaming);
        QVERIFY(records.size() >= 10);
        for (const LogRecord& record : records) {
            QVERIFY(record.kind == 'C' || record.kind == 'E' || record.kind == 'I');
            // The time column holds 17 characters, as in "13.12.26 10:00:00".
            QCOMPARE(record.time.size(), 17);
            // -1 is a system record; the other values must be line indexes below 6.
            QVERIFY(record.line >= -1 && record.line < 6);
        }
        // After either ending, the console is back at its password prompt, so a log-in with the
        // settings password succeeds over the same link.
        QVERIFY(device.control("status").contains("mode=password"));
        link.SetTimeout(1000);
        QCOMPARE(link.Login("8261"), Link::kOk);
        link.ClosePort();
    }

    void sessionWithoutDevice()
    {
        QVERIFY(SelectModel(29));
        QTemporaryDir dir;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path() }));
        // With the emulator silent, Run gets no answer and reports NoAnswer rather than a port
        // failure.
        QCOMPARE(device.control("silence on"), QByteArray("OK"));
        DeviceLink link;
        link.setPortSettings(0, QString::fromLocal8Bit(device.devicePath));
        DiagnosticsSession session(link);
        QCOMPARE(session.Run(), DiagnosticsSession::NoAnswer);
        // The same session is reused with a path that does not exist in the temporary folder, so
        // the port cannot be opened.
        link.setPortSettings(0, dir.filePath("no-such-port"));
        QCOMPARE(session.Run(), DiagnosticsSession::PortNotOpened);
    }
};

// Builds a main() that runs every slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLinkDiagnostics)
#include "tst_link_diagnostics.moc"
