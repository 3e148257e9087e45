// The console dialogue of the device link: answers, log-in, quitting, the connection test and
// the waits under them, against a scripted peer on a pseudo-terminal.
#include "link/device_link.h"
#include "link/quit_answer.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "support/pty_peer.h"
#include "support/recording_link_ui.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

// Drives a DeviceLink over a pseudo-terminal whose scripted peer answers expected commands with
// fixed pieces, then checks the link's result codes, its timing and every byte the peer received.
// Before each test, init builds a fresh peer, error recorder and link and selects model 29;
// cleanup destroys the link before the peer. Most tests call openLink first and set the link's
// time limit before a command, because that limit bounds both how long a silent console is waited
// for and the timing checks. Data-driven tests pair a _data table of rows with a body that fetches
// those columns by name.
class TestLinkConsole : public QObject {
    Q_OBJECT

private:
    // The scripted far end. Its slave path is what the link opens, and all() is compared with the
    // exact bytes the link should have written.
    std::unique_ptr<PtyPeer> m_peer;
    // Rebuilt for every test, so buffered bytes, an open port or a strict-wait setting never carry
    // over from one row to the next.
    std::unique_ptr<DeviceLink> m_link;
    // Holds the error messages the link shows. It is compared whole, so an empty list means
    // nothing was shown.
    RecordingLinkUi m_ui;

    // Points the link at the peer's terminal and marks the test failed unless the connect opener
    // reports Opened.
    void openLink()
    {
        // Port number 0 with an explicit path. portChoice shows that a non-empty path is used as
        // given.
        m_link->setPortSettings(0, m_peer->slavePath());
        QCOMPARE(m_link->OpenPort(DeviceLink::Opener::Connect), DeviceLink::OpenResult::Opened);
    }

private slots:
    void init()
    {
        // Cleared so that PortPath follows the configured settings. portChoice shows that this
        // variable overrides them.
        qunsetenv("LIREX_PORT");
        // checkConnection and openFailures treat model 29 as the serial model. Tests that need
        // another model select it again.
        QVERIFY(SelectModel(29));
        m_peer = std::make_unique<PtyPeer>();
        QVERIFY(m_peer->isValid());
        // Assigning a fresh recorder clears the errors of the previous row, while the link keeps
        // pointing at the same object.
        m_ui = RecordingLinkUi();
        m_link = std::make_unique<DeviceLink>();
        m_link->setUi(&m_ui);
    }
    void cleanup()
    {
        // The link goes first, while the terminal it has open still exists.
        m_link.reset();
        m_peer.reset();
    }

    // An answer is judged only up to the first '#'. It is complete when the status word nearest
    // that prompt is OK (status 0), or ERR followed, after optional blanks, by a non-negative
    // number that fits. The text before the status word, trimmed of blanks and line ends, becomes
    // the value.
    void parseAnswer_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("status");
        // '5 3 1 OK#': the text before '#' is '5 3 1 OK', and its last word OK gives status 0 and
        // the value '5 3 1'.
        QTest::newRow("value and OK") << QByteArray("5 3 1 OK#") << true << QByteArray("5 3 1") << 0;
        QTest::newRow("blanks and line ends trimmed")
            << QByteArray("\r\n  5 3 1 \r\nOK\r\n#") << true << QByteArray("5 3 1") << 0;
        QTest::newRow("no prompt yet") << QByteArray("5 3 1 OK") << false << QByteArray() << 0;
        QTest::newRow("ERR blank number blank") << QByteArray("ERR 3 #") << true << QByteArray() << 3;
        QTest::newRow("ERR number") << QByteArray("ERR3#") << true << QByteArray() << 3;
        QTest::newRow("ERR with line ends") << QByteArray("ERR 12\r\n#") << true << QByteArray() << 12;
        QTest::newRow("ERR after CR") << QByteArray("\r\nERR\t16\r#") << true << QByteArray() << 16;
        QTest::newRow("ERR and a letter") << QByteArray("ERRx#") << false << QByteArray() << 0;
        QTest::newRow("ERR without number") << QByteArray("ERR #") << false << QByteArray() << 0;
        QTest::newRow("ERR with a negative number") << QByteArray("ERR -3#") << false << QByteArray() << 0;
        QTest::newRow("value before ERR") << QByteArray("abc ERR 2#") << true << QByteArray("abc") << 2;
        // ERR is nearer the prompt than OK, so ERR 2 decides, and 'OK x' is kept as the value.
        QTest::newRow("nearest status word decides") << QByteArray("OK x ERR 2#") << true << QByteArray("OK x") << 2;
        // Only 'a' comes before the first '#'. It holds no status word, so the later 'b OK#'
        // cannot complete the answer.
        QTest::newRow("first prompt ends the answer") << QByteArray("a#b OK#") << false << QByteArray() << 0;
        QTest::newRow("hash inside the value") << QByteArray("v OK#tail OK#") << true << QByteArray("v") << 0;
        QTest::newRow("nothing but the prompt") << QByteArray("#") << false << QByteArray() << 0;
        QTest::newRow("empty") << QByteArray() << false << QByteArray() << 0;
        // A number too large for the status leaves the answer incomplete instead of being cut
        // down.
        QTest::newRow("huge number") << QByteArray("ERR 99999999999#") << false << QByteArray() << 0;
    }
    void parseAnswer()
    {
        QFETCH(QByteArray, text);
        // Sentinel values. They are compared only for complete rows, so what the parser does to
        // them on an incomplete answer goes unchecked.
        QByteArray value = "untouched";
        LinkResult status = -1;
        // QTEST compares the returned completeness with the row's 'complete' column.
        QTEST(DeviceLink::ParseAnswer(text, value, status), "complete");
        QFETCH(bool, complete);
        if (complete) {
            QTEST(value, "value");
            QTEST(status, "status");
        }
    }

    // A value split over chunks counts only once the prompt has arrived.
    void commandAnswerInPieces()
    {
        openLink();
        // Four pieces about 50 ms apart make the prompt arrive last, roughly 150 ms after the
        // value, well inside the 3000 ms limit.
        m_peer->addRule(" geto 90 ", QList<QByteArray> { "5 3 1", " OK", "\r\n", "#" }, -1, 50);
        m_link->SetTimeout(3000);
        QByteArray value;
        QCOMPARE(m_link->ReadObject("90", value), Link::kOk);
        QCOMPARE(value, QByteArray("5 3 1"));
        // The command is framed by one blank on each side, with no CR and nothing else written.
        QCOMPARE(m_peer->all(), QByteArray(" geto 90 "));
    }

    void commandFraming_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QByteArray>("sent");
        // Each command is its word and arguments, joined by blanks, with one leading and one
        // trailing blank. For example, seto with object 90 and value 'a b c' gives ' seto 90 a b c
        // '.
        QTest::newRow("write object") << "seto" << QByteArray(" seto 90 a b c ");
        QTest::newRow("read parameter") << "getp" << QByteArray(" getp 9001 ");
        QTest::newRow("write parameter") << "setp" << QByteArray(" setp 6012 0 ");
        QTest::newRow("delete") << "del" << QByteArray(" del 5003 ");
    }
    void commandFraming()
    {
        QFETCH(QString, which);
        openLink();
        // Every framed command contains a blank, so this one rule answers whichever command the
        // row sends.
        m_peer->addRule(" ", "OK#", 1);
        m_link->SetTimeout(3000);
        QByteArray value;
        LinkResult r = -1;
        if (which == "seto")
            r = m_link->WriteObject("90", "a b c");
        else if (which == "getp")
            r = m_link->ReadParam("9001", value);
        else if (which == "setp")
            r = m_link->WriteParam("6012", "0");
        else
            r = m_link->DeleteDeviceFile("5003");
        QCOMPARE(r, Link::kOk);
        QTEST(m_peer->all(), "sent");
    }

    void commandErrorAndSilence()
    {
        openLink();
        // A complete ERR 2 makes ReadObject return 2 itself. 'ERRx#' is never complete, so the
        // second read waits.
        m_peer->addRule(" geto 1 ", "ERR 2\r\n#");
        m_peer->addRule(" geto 2 ", "ERRx#");
        m_link->SetTimeout(300);
        QByteArray value;
        QCOMPARE(m_link->ReadObject("1", value), 2);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(m_link->ReadObject("2", value), Link::kNoAnswer);
        // The limit of 300 ms is spent in full before kNoAnswer is reported.
        QVERIFY(clock.elapsed() >= 300);
    }

    void login_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QList<QByteArray>>("afterQuit"); // printed after the quit string
        QTest::addColumn<QByteArray>("afterCr"); // printed after a lone CR
        QTest::addColumn<QByteArray>("afterPassword");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("sent");
        // Every log-in starts with this quit string: a 6 and CR, then ' quit' and CR.
        const QByteArray quit = "6\r quit\r";
        // The answer to the quit string already ends in the prompt, so the password follows at
        // once with no lone CR.
        QTest::newRow("prompt already shown") << QByteArray("1234") << QList<QByteArray> { "OK\r\nPassword: " }
                                              << QByteArray() << QByteArray("\r\n#") << 0 << quit + "1234\r";
        // Text follows the prompt, so the link writes a lone CR and sends the password only after
        // the fresh prompt.
        QTest::newRow("text after the prompt")
            << QByteArray("1234") << QList<QByteArray> { "Password: x" } << QByteArray("\r\nPassword: ")
            << QByteArray("#") << 0 << quit + "\r1234\r";
        QTest::newRow("nothing printed") << QByteArray("1234") << QList<QByteArray>() << QByteArray("Password: ")
                                         << QByteArray("#") << 0 << quit + "\r1234\r";
        QTest::newRow("wrong password") << QByteArray("1") << QList<QByteArray> { "Password: " } << QByteArray()
                                        << QByteArray("\r\nERROR\r\n") << 102 << quit + "1\r";
        QTest::newRow("busy") << QByteArray("@1:2") << QList<QByteArray> { "Password: " } << QByteArray()
                              << QByteArray("BUSY") << 105 << quit + "@1:2\r";
        // The menu prompt after the password counts as success for this password.
        QTest::newRow("service word opens the menu")
            << QByteArray("zorb") << QList<QByteArray> { "Password: " } << QByteArray()
            << QByteArray("1. Log\r\nYour choice: ") << 0 << quit + "zorb\r";
        // The same menu text after '1234' gives 100, so the result depends on the password and not
        // only on the console's text.
        QTest::newRow("menu prompt is no answer to a password")
            << QByteArray("1234") << QList<QByteArray> { "Password: " } << QByteArray()
            << QByteArray("Your choice: ") << 100 << quit + "1234\r";
        // No prompt comes even after the CR, so the password is never written.
        QTest::newRow("silent console") << QByteArray("1234") << QList<QByteArray>() << QByteArray() << QByteArray()
                                        << 100 << quit + "\r";
    }
    void login()
    {
        QFETCH(QByteArray, password);
        QFETCH(QList<QByteArray>, afterQuit);
        QFETCH(QByteArray, afterCr);
        QFETCH(QByteArray, afterPassword);
        openLink();
        // The quit rule is always added, even with no pieces, so the quit string is still taken by
        // the peer in silent rows.
        m_peer->addRule("6\r quit\r", afterQuit, 1);
        // Rows with an empty column add no rule, which leaves the peer silent at that step.
        if (!afterCr.isEmpty())
            m_peer->addRule("\r", afterCr, 1);
        if (!afterPassword.isEmpty())
            m_peer->addRule(password + "\r", afterPassword, 1);
        m_link->SetTimeout(400);
        // Strict waits disable the early end that fastLogin checks, so every row spends the whole
        // limit after the quit string.
        m_link->setStrictWaits(true);
        QElapsedTimer clock;
        clock.start();
        QTEST(m_link->Login(password), "result");
        // With strict waits the whole limit is spent collecting what the console prints after
        // the quit string.
        QVERIFY(clock.elapsed() >= 400);
        // This shows which of the quit string, lone CR and password were written, and in what
        // order.
        QTEST(m_peer->all(), "sent");
    }

    // The console's answer to the quit string, judged complete or not.
    void quitAnswerComplete_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("complete");
        const QByteArray p = "Password: ";
        // Both halves of the quit string are answered here: ERR4 and '#' for the 6, then OK and
        // the prompt for ' quit'.
        QTest::newRow("command level") << "\r\nERR4\r\n#\r\nOK\r\n\r\n" + p << true;
        QTest::newRow("command level, before the quit's answer") << QByteArray("\r\nERR4\r\n#") << false;
        QTest::newRow("half-typed command answered, then the quit")
            << "\r\n5 3 1 OK\r\n#\r\nOK\r\n\r\n" + p << true;
        QTest::newRow("password prompt") << "\r\nERROR\r\n" + p + "\r\n" + p << true;
        // After a refusal, one prompt is not enough: the second half of the quit string still
        // awaits its own prompt.
        QTest::newRow("password prompt, first prompt only") << "\r\nERROR\r\n" + p << false;
        QTest::newRow("password prompt, quit refused too")
            << "\r\nERROR\r\n" + p + "\r\nERROR\r\n" + p << true;
        QTest::newRow("busy") << "\r\nBUSY\r\n" + p + "\r\n" + p << true;
        QTest::newRow("diagnostic menu") << "6\r\n\r\n" + p + "\r\n" + p << true;
        QTest::newRow("diagnostic menu, first prompt only") << "6\r\n\r\n" + p << false;
        QTest::newRow("diagnostic record with OK, then the menu's answer")
            << "{I:* 13.12.26 08:00:00 LINE OK}\r\n6\r\n\r\n" + p << false;
        QTest::newRow("diagnostic record with BUSY, then both prompts")
            << "{C:0 13.12.26 08:00:00 BUSY TONE}6\r\n\r\n" + p + "\r\n" + p << true;
        // Prompts already on the line before the refusal do not count toward the answer, so one
        // prompt after ERROR stays incomplete.
        QTest::newRow("stale prompts, then the refusal of 6")
            << "\r\n\r\n" + p + "\r\n" + p + "\r\nERROR\r\n" + p << false;
        QTest::newRow("stale prompt, then the whole answer")
            << "\r\n" + p + "\r\nERROR\r\n" + p + "\r\n" + p << true;
        // OK counts only as a word of its own, not inside BOOK.
        QTest::newRow("OK inside a word") << "BOOK\r\n" + p << false;
        QTest::newRow("text after the prompt") << "\r\nERROR\r\n" + p + "\r\n" + p + "x" << false;
        // The prompt needs its trailing blank and nothing after it.
        QTest::newRow("prompt without its blank") << QByteArray("\r\nOK\r\nPassword:") << false;
        QTest::newRow("half-typed menu choice") << QByteArray("16\r\n\r\nYour choice:  quit\r\n\r\nYour choice: ")
                                                << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void quitAnswerComplete()
    {
        QFETCH(QByteArray, text);
        QTEST(QuitAnswerComplete(text), "complete");
    }

    // The log-in against consoles in every state: each logs in (or fails) as before; where the
    // answer to the quit string is provably complete the log-in goes on at once, far inside a
    // long limit, otherwise the limit runs out as it always did.
    void fastLogin_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("stale"); // on the line before the log-in
        QTest::addColumn<QList<QByteArray>>("afterQuit");
        QTest::addColumn<int>("pieceDelayMs");
        QTest::addColumn<QByteArray>("afterCr");
        QTest::addColumn<QByteArray>("afterPassword");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<QByteArray>("sent");
        // The prompt here carries its leading CR LF, unlike in quitAnswerComplete_data.
        const QByteArray p = "\r\nPassword: ";
        const QByteArray quit = "6\r quit\r";
        const QByteArray box = "@101:1111";
        // 'fast' means Login must return in under half of a 30000 ms limit. Otherwise it must
        // spend at least a 400 ms limit.
        QTest::newRow("at the password prompt") << box << QByteArray() << QList<QByteArray> { "\r\nERROR" + p, p }
                                                << 50 << QByteArray() << QByteArray("\r\n#") << 0 << true
                                                << quit + box + "\r";
        QTest::newRow("at the command level")
            << box << QByteArray() << QList<QByteArray> { "\r\nERR4\r\n#", "\r\nOK\r\n" + p } << 50 << QByteArray()
            << QByteArray("\r\n#") << 0 << true << quit + box + "\r";
        QTest::newRow("half-typed command at the command level")
            << box << QByteArray() << QList<QByteArray> { "\r\nERR2\r\n#", "\r\nOK\r\n" + p } << 50
            << QByteArray() << QByteArray("\r\n#") << 0 << true << quit + box + "\r";
        QTest::newRow("inside the diagnostic menu")
            << box << QByteArray()
            << QList<QByteArray> { "{I:* 13.12.26 08:00:00 LINE OK}\r\n", "6\r", "\n" + p, p } << 50 << QByteArray()
            << QByteArray("\r\n#") << 0 << true << quit + box + "\r";
        QTest::newRow("busy") << box << QByteArray() << QList<QByteArray> { "\r\nBUSY" + p, p } << 50 << QByteArray()
                              << QByteArray("\r\nBUSY" + p) << 105 << true << quit + box + "\r";
        QTest::newRow("wrong password") << QByteArray("@101:9") << QByteArray()
                                        << QList<QByteArray> { "\r\nERROR" + p, p } << 50 << QByteArray()
                                        << QByteArray("\r\nERROR" + p) << 102 << true << quit + "@101:9\r";
        // The empty first piece holds the prompts back by about 700 ms. Login still ends as soon
        // as they arrive.
        QTest::newRow("prompt only after a delay")
            << box << QByteArray() << QList<QByteArray> { QByteArray(), "\r\nERROR" + p + p } << 700 << QByteArray()
            << QByteArray("\r\n#") << 0 << true << quit + box + "\r";
        // A prompt left over from before counts for nothing: the refusal of the quit string
        // that comes after it must not be taken for the answer to the password.
        QTest::newRow("stale prompt, quit refused as well")
            << box << p << QList<QByteArray> { "\r\nERROR" + p, "\r\nERROR" + p } << 100 << QByteArray()
            << QByteArray("\r\n#") << 0 << true << quit + box + "\r";
        // Text after the prompts makes the quit's answer incomplete, so the 400 ms limit runs out.
        // A lone CR then brings the prompt from afterCr, and only then the password is sent.
        QTest::newRow("extra line after the prompt")
            << box << QByteArray() << QList<QByteArray> { "\r\nERROR" + p + p + "\r\nWelcome\r\n" } << 0 << p
            << QByteArray("\r\n#") << 0 << false << quit + "\r" + box + "\r";
        // The menu answers the CR with its own prompt, so no password is sent and the result is
        // 100.
        QTest::newRow("half-typed menu choice")
            << box << QByteArray() << QList<QByteArray> { "16\r\n\r\nYour choice: ", " quit\r\n\r\nYour choice: " }
            << 50 << QByteArray("\r\n\r\nYour choice: ") << QByteArray() << 100 << false << quit + "\r";
        // With nothing printed, the slow path also ends with one lone CR and result 100.
        QTest::newRow("silent device") << box << QByteArray() << QList<QByteArray>() << 0 << QByteArray()
                                       << QByteArray() << 100 << false << quit + "\r";
    }
    void fastLogin()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, stale);
        QFETCH(QList<QByteArray>, afterQuit);
        QFETCH(int, pieceDelayMs);
        QFETCH(QByteArray, afterCr);
        QFETCH(QByteArray, afterPassword);
        QFETCH(bool, fast);
        openLink();
        // Stale text is written and given 50 ms to reach the line before Login starts, so it comes
        // before the quit string.
        if (!stale.isEmpty()) {
            m_peer->write(stale);
            QTest::qWait(50);
        }
        // Pieces come pieceDelayMs apart. The password's answer below is held back by that delay
        // times the piece count, with a minimum of 1 ms: two pieces at 50 ms give 100 ms, and rows
        // with no delay get 1 ms.
        if (!afterQuit.isEmpty())
            m_peer->addRule("6\r quit\r", afterQuit, 1, pieceDelayMs);
        if (!afterCr.isEmpty())
            m_peer->addRule("\r", afterCr, 1);
        // As a device that works through its input in order, the answer to the password comes
        // no sooner than the last piece of the answer to the quit string would.
        if (!afterPassword.isEmpty())
            m_peer->addRule(password + "\r", QList<QByteArray> { QByteArray(), afterPassword }, 1,
                qMax(1, pieceDelayMs * int(afterQuit.size())));
        // A fast log-in ends far inside a long limit; a slow one spends at least the limit.
        const int limit = fast ? 30000 : 400;
        // With 30000 ms, only an early end can pass the half-limit check. With 400 ms, the slow
        // path is checked against the full limit.
        m_link->SetTimeout(limit);
        QElapsedTimer clock;
        clock.start();
        QTEST(m_link->Login(password), "result");
        if (fast)
            QVERIFY2(clock.elapsed() < limit / 2, qPrintable(QString::number(clock.elapsed())));
        else
            QVERIFY(clock.elapsed() >= limit);
        // Gives a write the link makes just before returning time to reach the peer before all()
        // is read.
        QTest::qWait(20);
        QTEST(m_peer->all(), "sent");
    }

    void quit_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("sent");
        // OK ends the quit with result 0, and only the quit string is sent.
        QTest::newRow("OK") << QByteArray("OK\r\n") << 0 << QByteArray("6\r quit\r");
        // A password prompt is also result 0, but the link adds one CR after it.
        QTest::newRow("password prompt") << QByteArray("\r\nPassword:") << 0 << QByteArray("6\r quit\r\r");
        // Silence gives 100 once the 300 ms limit runs out.
        QTest::newRow("silence") << QByteArray() << 100 << QByteArray("6\r quit\r");
    }
    void quit()
    {
        QFETCH(QByteArray, answer);
        openLink();
        if (!answer.isEmpty())
            m_peer->addRule("6\r quit\r", answer, 1);
        m_link->SetTimeout(300);
        QTEST(m_link->Quit(), "result");
        // The CR after a prompt is written before the quit returns.
        QTest::qWait(50);
        QTEST(m_peer->all(), "sent");
    }

    void checkConnection_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArrayList>("errors");
        // Model 29 exchanges the quit string with the peer. Its silence gives 106 and a message,
        // unless quiet is set.
        QTest::newRow("serial model answers") << 29 << true << false << 0 << QByteArrayList();
        QTest::newRow("serial model silent")
            << 29 << false << false << 106 << QByteArrayList { CP("Устройство не отвечает") };
        QTest::newRow("serial model silent, quiet") << 29 << false << true << 106 << QByteArrayList();
        // Model 28 returns 0 with no rule added and nothing on the line.
        QTest::newRow("USB model passes without an exchange") << 28 << false << false << 0 << QByteArrayList();
    }
    void checkConnection()
    {
        QFETCH(int, model);
        QFETCH(bool, answers);
        QFETCH(bool, quiet);
        QVERIFY(SelectModel(model));
        m_link->setPortSettings(0, m_peer->slavePath());
        m_link->setQuiet(quiet);
        // The pattern matches the tail of the quit string, so the serial check counts as answered
        // on OK.
        if (answers)
            m_peer->addRule("quit\r", "OK\r\n");
        QTEST(m_link->CheckConnection(), "result");
        QTEST(m_ui.errors, "errors");
        // The test never calls openLink: CheckConnection opens the port itself and must leave it
        // closed in every row.
        QVERIFY(!m_link->isOpen());
    }

    void openFailures_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("opener");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<QByteArrayList>("errors");
        // An empty device path with the connect opener is reported as not found, not as a refused
        // port.
        const QByteArrayList notFound { CP("Устройство не обнаружено") };
        // Each opener and model reports its own message. The quiet rows show that no message is
        // recorded at all, even for an empty path.
        QTest::newRow("connect, no port") << 29 << int(DeviceLink::Opener::Connect) << "" << false << notFound;
        QTest::newRow("connect, refused") << 29 << int(DeviceLink::Opener::Connect) << "/nonexistent/tty" << false
                                          << QByteArrayList { CP("Не удалось открыть COM порт.") };
        QTest::newRow("firmware, USB model refused") << 28 << int(DeviceLink::Opener::Firmware) << "/nonexistent/tty"
                                                     << false << QByteArrayList { CP("Не удалось открыть USB порт.") };
        QTest::newRow("mailbox, refused") << 29 << int(DeviceLink::Opener::Mailbox) << "/nonexistent/tty" << false
                                          << QByteArrayList { CP("Не удалось подключиться к устройству") };
        QTest::newRow("mailbox, refused, quiet")
            << 29 << int(DeviceLink::Opener::Mailbox) << "/nonexistent/tty" << true << QByteArrayList();
        QTest::newRow("mailbox, no port, quiet") << 29 << int(DeviceLink::Opener::Mailbox) << "" << true << QByteArrayList();
    }
    void openFailures()
    {
        QFETCH(int, model);
        QFETCH(int, opener);
        QFETCH(QString, device);
        QFETCH(bool, quiet);
        QVERIFY(SelectModel(model));
        m_link->setPortSettings(0, device);
        m_link->setQuiet(quiet);
        // Only the failure is required here; which failing result comes back is not checked.
        QVERIFY(m_link->OpenPort(DeviceLink::Opener(opener)) != DeviceLink::OpenResult::Opened);
        QTEST(m_ui.errors, "errors");
    }

    void portChoice()
    {
        // A port number without a path maps to ttyS of one less: 3 gives /dev/ttyS2.
        m_link->setPortSettings(3, QString());
        QCOMPARE(m_link->PortPath(), QStringLiteral("/dev/ttyS2"));
        m_link->setPortSettings(3, "/dev/ttyUSB7");
        QCOMPARE(m_link->PortPath(), QStringLiteral("/dev/ttyUSB7"));
        // When set, the variable wins over both the number and the path.
        qputenv("LIREX_PORT", "/tmp/pty-of-test");
        QCOMPARE(m_link->PortPath(), QStringLiteral("/tmp/pty-of-test"));
        // Unset again so that later tests see the settings alone, as init also ensures.
        qunsetenv("LIREX_PORT");
    }

    // ---- the waits

    void readByteBufferedFirst()
    {
        openLink();
        m_peer->write("ab");
        // The text is waited for first, so both bytes are already held by the link when ReadByte
        // is called.
        QVERIFY(m_link->WaitForText("ab", 3000) == Link::kOk);
        // WaitForText keeps what it received; ReadByte hands it out without waiting.
        quint8 byte = 0;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(m_link->ReadByte(5000, byte), Link::kOk);
        QCOMPARE(byte, quint8('a'));
        QCOMPARE(m_link->ReadByte(5000, byte), Link::kOk);
        QCOMPARE(byte, quint8('b'));
        // Two reads with 5000 ms limits stay under 4000 ms in total, so neither waited for the
        // line.
        QVERIFY(clock.elapsed() < 4000);
    }

    void readByteTimeLimit()
    {
        openLink();
        quint8 byte = 0;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(m_link->ReadByte(200, byte), Link::kNoAnswer);
        // The full 200 ms is spent before kNoAnswer is reported.
        QVERIFY(clock.elapsed() > 200);
        // A byte that comes well inside the limit is taken.
        QTimer::singleShot(100, m_peer.get(), [this] { m_peer->write("z"); });
        QCOMPARE(m_link->ReadByte(3000, byte), Link::kOk);
        QCOMPARE(byte, quint8('z'));
    }

    void stopEndsAnyWait_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("command") << "command";
        QTest::newRow("text") << "text";
        QTest::newRow("byte") << "byte";
        QTest::newRow("login") << "login";
    }
    void stopEndsAnyWait()
    {
        QFETCH(QString, wait);
        openLink();
        // The stop comes 150 ms in through a timer, so every kind of wait must keep processing
        // events to see it.
        QTimer::singleShot(150, m_link.get(), [this] { m_link->stop(); });
        m_link->SetTimeout(60000);
        QElapsedTimer clock;
        clock.start();
        LinkResult r = -1;
        QByteArray value;
        quint8 byte = 0;
        // The four kinds of wait are the command answer, a text, a byte and the whole log-in.
        if (wait == "command")
            r = m_link->ReadObject("90", value);
        else if (wait == "text")
            r = m_link->WaitForText("never", 0);
        else if (wait == "byte")
            r = m_link->ReadByte(60000, byte);
        else
            r = m_link->Login("1234");
        QCOMPARE(r, Link::kStopped);
        // This is under half of the 60 s limits, so only the stop can have ended the wait.
        QVERIFY(clock.elapsed() < 30000);
    }

    // A handler that runs inside a wait cannot start another one.
    void nestedWaitRefused()
    {
        openLink();
        LinkResult nested = -1;
        QByteArray sentBefore;
        // The timer fires while WaitForText runs the event loop. The nested ReadObject must return
        // at once, and only then does the peer send the x that ends the outer wait.
        QTimer::singleShot(100, m_link.get(), [&] {
            QByteArray value;
            nested = m_link->ReadObject("1", value);
            sentBefore = m_peer->all();
            m_peer->write("x");
        });
        QCOMPARE(m_link->WaitForText("x", 10000), Link::kOk);
        // The nested ReadObject is refused with kStopped.
        QCOMPARE(nested, Link::kStopped);
        // An empty all() shows the nested command was refused before anything was written.
        QCOMPARE(sentBefore, QByteArray());
    }

    void lostLineEndsWait()
    {
        openLink();
        // The peer hangs up 100 ms into a read with a 60 s limit.
        QTimer::singleShot(100, m_peer.get(), [this] { m_peer->hangUp(); });
        m_link->SetTimeout(60000);
        QElapsedTimer clock;
        clock.start();
        QByteArray value;
        // A lost line ends the wait as no answer, well before the limit.
        QCOMPARE(m_link->ReadObject("90", value), Link::kNoAnswer);
        QVERIFY(clock.elapsed() < 30000);
        // The hang-up also leaves the link closed.
        QVERIFY(!m_link->isOpen());
        // Later waits end at once as well.
        QCOMPARE(m_link->WaitForText("x", 0), Link::kNoAnswer);
    }
};

// Runs the tests under a core application without a GUI. Its event loop drives the timers used
// above.
QTEST_GUILESS_MAIN(TestLinkConsole)
#include "tst_link_console.moc"
