// The real program under a virtual X display (xvfb-run): it opens the demo base, enters
// automatic mode, checks the emulator's mailboxes once, is photographed into the build folder,
// goes back to the manual window, gets an unsaved change and is closed through the
// unsaved-changes question. In service mode ("--service") it opens a settings base through its
// file menu and dialog, visits one node of every kind in the tree, gets a mark and is closed
// through the question. The outer test starts this same executable with "--inner" or
// "--inner-service" under xvfb-run; the inner run drives the program with xdotool and the X
// protocol.

#include "model/current_model.h"
#include "tables/settings_base.h"
#include "support/lxdevice_process.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <xcb/xcb.h>

namespace {

// Two mailbox sections with CRLF line ends; the outer test replaces every %1 with the work
// folder's messages path, which is where runInner counts the downloaded .wav files.
const char kBaseText[] = "[101]\r\nisVisible=1\r\nOwnerNum=101\r\nPwd=1111\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\n"
                         "PCDeleteAfterDownload=0\r\nPCDownloadPath=%1\r\nPCFwdEmail=\r\n"
                         "[102]\r\nisVisible=1\r\nOwnerNum=102\r\nPwd=2222\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\n"
                         "PCDeleteAfterDownload=0\r\nPCDownloadPath=%1\r\nPCFwdEmail=\r\n";

// Mailbox 101 of the demo state holds two new messages, mailbox 102 one.
constexpr int kExpectedDownloads = 3;

// The outer test deletes this file before the run and checks afterwards that the inner run saved a
// non-empty image there.
QString screenshotPath()
{
    return QStringLiteral(LIREX_BINARY_DIR "/lirex-smoke.png");
}

// ---------------------------------------------------------------- the inner run

void say(const QString& text)
{
    // Flushed at once so the lines stay in order with the program output the outer test forwards.
    std::fprintf(stderr, "smoke: %s\n", qPrintable(text));
    std::fflush(stderr);
}

// Uses the XCB connection Qt already opened to find windows of the separate program process by
// title and to send them close requests; it works only under the xcb platform that the outer test
// selects.
class X11 {
public:
    X11()
    {
        // Without the xcb platform this interface is null, m_c stays null and valid() reports
        // false.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            m_c = x11->connection();
        if (m_c)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    }
    bool valid() const { return m_c != nullptr; }

    // Interns the name, creating the atom if needed; a missing reply yields XCB_ATOM_NONE, and the
    // reply is released with free() as XCB requires.
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }

    // Tries _NET_WM_NAME first and then WM_NAME, reading at most 1024 32-bit units; the text is
    // decoded as UTF-8 only when the property type is UTF8_STRING, otherwise as Latin-1, and an
    // empty value falls through to the next property.
    QString title(xcb_window_t w)
    {
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        for (xcb_atom_t property : { atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME) }) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
            if (!reply)
                continue;
            const int length = xcb_get_property_value_length(reply);
            QString text;
            if (length > 0) {
                const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)), length);
                text = reply->type == utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
            }
            free(reply);
            if (!text.isEmpty())
                return text;
        }
        return QString();
    }

    // The mapped top-level window titled `wanted`, or 0.
    xcb_window_t find(const QString& wanted)
    {
        // 0 is the X value for no window, so it also serves as "not found"; the loop stops at the
        // first viewable match.
        xcb_window_t found = 0;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                m_c, xcb_get_window_attributes(m_c, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (viewable && title(children[i]) == wanted)
                found = children[i];
        }
        free(tree);
        return found;
    }

    // Polls every 200 ms through qWait, which keeps the event loop running; gives 0 once timeoutMs
    // has passed without a match.
    xcb_window_t waitFor(const QString& wanted, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (const xcb_window_t w = find(wanted))
                return w;
            QTest::qWait(200);
        }
        return 0;
    }

    // What the window's close button does: WM_DELETE_WINDOW.
    void askToClose(xcb_window_t w)
    {
        // Zero-initialised so the unused data words and padding are 0; format 32 means the payload
        // is read as data32.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask, X delivers the event to the client that created the window,
        // which is the program itself.
        xcb_send_event(m_c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        // Without the flush the request could stay in XCB's output buffer.
        xcb_flush(m_c);
    }

private:
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
};

// Focuses `window` and types `keys` (xdotool key names) into it.
bool type(xcb_window_t window, const QStringList& keys)
{
    // --sync waits until the window really has focus, and the 300 ms delay gives the program time
    // between keys.
    QStringList args { QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window),
        QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300") };
    args += keys;
    // execute gives negative values when xdotool cannot start or crashes, so only status 0 counts
    // as success.
    const int status = QProcess::execute(QStringLiteral("xdotool"), args);
    // Lets the program react to the last key before the caller goes on.
    QTest::qWait(800);
    return status == 0;
}

// Kills the program first so that readAll() can return its complete merged output; returns 1,
// which the callers pass on as the inner run's exit code.
int fail(QProcess& lirex, const QString& why)
{
    say(why);
    lirex.kill();
    lirex.waitForFinished(10000);
    say(QStringLiteral("program output: ") + QString::fromUtf8(lirex.readAll()));
    return 1;
}

// Starts the program on the demo base, waits for the automatic check to finish downloading, takes
// a screenshot, switches back to manual mode, makes an unsaved change and closes with "Нет"; any
// step that fails ends the run through fail().
int runInner(const QString& work)
{
    X11 x;
    if (!x.valid()) {
        say(QStringLiteral("no X connection"));
        return 1;
    }
    const QString base = QDir(work).filePath(QStringLiteral("demo.lmb"));
    const QString messages = QDir(work).filePath(QStringLiteral("messages"));
    const QString log = QDir(work).filePath(QStringLiteral("lxmlog.txt"));
    // The base's bytes before the run, empty if the file cannot be read; the final check compares
    // against them byte for byte.
    const QByteArray baseBefore = [&] {
        QFile f(base);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QProcess lirex;
    // Merged channels let fail() print stdout and stderr together.
    lirex.setProcessChannelMode(QProcess::MergedChannels);
    // The base path is the program's only argument.
    lirex.start(QStringLiteral(LIREX_BINARY_DIR "/src/lirex"), { base });
    if (!lirex.waitForStarted(30000))
        return fail(lirex, QStringLiteral("lirex did not start"));

    const xcb_window_t main = x.waitFor(QStringLiteral("Lirex"), 60000);
    if (!main)
        return fail(lirex, QStringLiteral("the main window did not appear"));
    say(QStringLiteral("main window 0x%1").arg(main, 0, 16));

    // Automatic mode from the stored settings: the first check 3 s after the start.
    QElapsedTimer timer;
    timer.start();
    // The log size is tracked so the loop can tell when the check has stopped writing.
    qint64 lastSize = -1;
    QElapsedTimer quiet;
    quiet.start();
    while (true) {
        const int downloads = QDir(messages).entryList({ QStringLiteral("*.wav") }, QDir::Files).size();
        const qint64 size = QFileInfo(log).size();
        if (size != lastSize) {
            lastSize = size;
            quiet.restart();
        }
        // Three files alone are not enough: the log must also have stayed the same size for over 3
        // s; for example, with the last log growth at 10 s, the loop ends at the first poll after
        // 13 s, even if the third file arrived at 12 s.
        if (downloads >= kExpectedDownloads && quiet.elapsed() > 3000)
            break;
        // After 180 s the run fails and shows the log with the count reached.
        if (timer.elapsed() > 180000)
            return fail(lirex, QStringLiteral("the check did not download %1 messages (%2); log:\n%3")
                                   .arg(kExpectedDownloads)
                                   .arg(downloads)
                                   .arg(QString::fromLocal8Bit([&] {
                                       QFile f(log);
                                       return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                   }())));
        QTest::qWait(250);
    }
    say(QStringLiteral("check done"));
    QTest::qWait(1000);
    // Window 0 grabs the whole root screen, since the program's windows belong to another process.
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath()))
        return fail(lirex, QStringLiteral("no screenshot"));

    // Back to the manual window ("Перейти в ручной режим" after the focused "Проверить ящики"),
    // then a mark on the first mailbox: the base is partly marked, so unsaved.
    if (!type(main, { QStringLiteral("Tab"), QStringLiteral("space") }))
        return fail(lirex, QStringLiteral("xdotool failed"));
    if (!type(main, { QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("space") }))
        return fail(lirex, QStringLiteral("xdotool failed"));

    // Saved for inspection only; the result is not checked.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(LIREX_BINARY_DIR "/lirex-smoke-manual.png"));
    // The unsaved mark must make the program ask before it ends.
    x.askToClose(main);
    const xcb_window_t question = x.waitFor(QString::fromUtf8("Предупреждение"), 30000);
    if (!question)
        return fail(lirex, QStringLiteral("the unsaved-changes question did not come"));
    QTest::qWait(500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(LIREX_BINARY_DIR "/lirex-smoke-question.png"));
    // Escape answers "Нет": the program ends without saving.
    // The box may take its keyboard focus a moment after it appears: a key that came too early
    // is given again.
    bool ended = false;
    // Up to five tries of 3 s each, focusing the box again before every Escape.
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QString::number(question) });
        QTest::qWait(300);
        QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Escape") });
        ended = lirex.waitForFinished(3000);
        if (!ended)
            say(QStringLiteral("Escape not taken yet"));
    }
    // After the tries, the program gets another 20 s to end on its own.
    if (!ended && !lirex.waitForFinished(20000))
        return fail(lirex, QStringLiteral("the program did not end"));
    // A crash or a non-zero exit code counts as a failure, even after the right answer.
    if (lirex.exitStatus() != QProcess::NormalExit || lirex.exitCode() != 0)
        return fail(lirex, QStringLiteral("the program ended with %1").arg(lirex.exitCode()));
    QFile after(base);
    // A base that cannot be read also fails here.
    if (!after.open(QIODevice::ReadOnly) || after.readAll() != baseBefore)
        return fail(lirex, QStringLiteral("the base changed although the answer was \"Нет\""));
    say(QStringLiteral("ok"));
    return 0;
}

// Service mode: "Файл(old)" > "Открыть..." by keyboard, the file typed into the dialog, then
// the tree walked from the root through one table of every kind, each showing its editor.
int runInnerService(const QString& work)
{
    // Like runInner, but in service mode: a settings base opened through the menu and file dialog,
    // a tree walk, a mark and a close with "Нет".
    X11 x;
    if (!x.valid()) {
        say(QStringLiteral("no X connection"));
        return 1;
    }
    // Created by the outer test before this run starts.
    const QString base = QDir(work).filePath(QStringLiteral("office.lxc"));
    const QByteArray baseBefore = [&] {
        QFile f(base);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QProcess lirex;
    lirex.setProcessChannelMode(QProcess::MergedChannels);
    // No base argument: the base must come through the open dialog.
    lirex.start(QStringLiteral(LIREX_BINARY_DIR "/src/lirex"), { QStringLiteral("--service") });
    if (!lirex.waitForStarted(30000))
        return fail(lirex, QStringLiteral("lirex did not start"));
    const xcb_window_t main = x.waitFor(QStringLiteral("Lirex"), 60000);
    if (!main)
        return fail(lirex, QStringLiteral("the main window did not appear"));
    // Gives the window time to settle before the menu keys are sent.
    QTest::qWait(1500);

    // Alt shows the menu bar's keyboard focus on "Файл"; the next menu is the settings base's.
    if (!type(main, { QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"),
            QStringLiteral("Return") }))
        return fail(lirex, QStringLiteral("xdotool failed"));
    const xcb_window_t dialog = x.waitFor(QString::fromUtf8("Открыть конфигурацию"), 30000);
    if (!dialog)
        return fail(lirex, QStringLiteral("the open dialog did not come"));
    QTest::qWait(500);
    // The full path is typed into the focused dialog with 20 ms between characters, then Return
    // accepts it.
    QProcess::execute(QStringLiteral("xdotool"),
        { QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog), QStringLiteral("type"),
            QStringLiteral("--delay"), QStringLiteral("20"), base });
    QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Return") });
    QElapsedTimer timer;
    timer.start();
    // Waits up to 30 s for the dialog to go away before walking the tree.
    while (x.find(QString::fromUtf8("Открыть конфигурацию")) && timer.elapsed() < 30000)
        QTest::qWait(200);
    QTest::qWait(1500);

    // The root is selected and expanded: the system parameters, the number groups, then each
    // list with its first table (opened, visited, closed again), ending at the first mailbox.
    // A click on the root node (the tree's first line, below the menu bar and the tool bar)
    // gives the tree the keyboard.
    QProcess::execute(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(main), QStringLiteral("100"),
            QStringLiteral("56"), QStringLiteral("click"), QStringLiteral("1") });
    QTest::qWait(800);
    // Two Downs and then, for each of five lists, Down, Right, Down; every list but the last also
    // gets Up, Left to close it again, so 2 + 5×3 + 4×2 = 25 keys, and the fifth list stays open
    // on its first table.
    QStringList walk { QStringLiteral("Down"), QStringLiteral("Down") };
    for (int list = 0; list < 5; ++list) {
        walk << QStringLiteral("Down") << QStringLiteral("Right") << QStringLiteral("Down");
        if (list < 4)
            walk << QStringLiteral("Up") << QStringLiteral("Left");
    }
    for (int i = 0; i < walk.size(); ++i) {
        if (!type(main, { walk.at(i) }))
            return fail(lirex, QStringLiteral("xdotool failed"));
        // With this variable set, a screenshot is saved after each key, numbered by its index in
        // the walk.
        if (qEnvironmentVariableIsSet("LIREX_SMOKE_SHOTS"))
            QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(LIREX_BINARY_DIR "/shot%1.png").arg(i));
    }
    QTest::qWait(3000);
    // A program that ended during the walk fails the run.
    if (lirex.state() != QProcess::Running)
        return fail(lirex, QStringLiteral("the program ended while the tree was walked"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(LIREX_BINARY_DIR "/lirex-smoke-service.png"));

    // A mark on the mailbox: the base is unsaved, so closing asks.
    if (!type(main, { QStringLiteral("space") }))
        return fail(lirex, QStringLiteral("xdotool failed"));
    x.askToClose(main);
    const xcb_window_t question = x.waitFor(QString::fromUtf8("Предупреждение"), 30000);
    if (!question)
        return fail(lirex, QStringLiteral("the unsaved-changes question did not come (no base opened?)"));
    bool ended = false;
    // The same Escape retries as in runInner, without the progress message.
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QString::number(question) });
        QTest::qWait(300);
        QProcess::execute(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Escape") });
        ended = lirex.waitForFinished(3000);
    }
    if (!ended && !lirex.waitForFinished(20000))
        return fail(lirex, QStringLiteral("the program did not end"));
    if (lirex.exitStatus() != QProcess::NormalExit || lirex.exitCode() != 0)
        return fail(lirex, QStringLiteral("the program ended with %1").arg(lirex.exitCode()));
    QFile after(base);
    if (!after.open(QIODevice::ReadOnly) || after.readAll() != baseBefore)
        return fail(lirex, QStringLiteral("the settings base changed although the answer was \"Нет\""));
    say(QStringLiteral("ok"));
    return 0;
}

} // namespace

// ---------------------------------------------------------------- the outer test

class tst_shell_smoke : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Writes the demo base and settings with automatic mode and logging on, starts the device
    // emulator, then runs this executable with --inner under a virtual display and requires exit
    // code 0 and a screenshot.
    void smoke()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed (Debian package xvfb, see scripts/setup): no virtual display");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (Debian package xdotool, see scripts/setup)");

        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QDir dir(work.path());
        // The config and data folders become the XDG folders below, so the program reads its
        // settings from here and not from the user's home.
        QVERIFY(dir.mkpath(QStringLiteral("messages")) && dir.mkpath(QStringLiteral("config/Brask"))
            && dir.mkpath(QStringLiteral("data")) && dir.mkpath(QStringLiteral("tmp")));
        {
            QFile base(dir.filePath(QStringLiteral("demo.lmb")));
            QVERIFY(base.open(QIODevice::WriteOnly));
            base.write(QString::fromLatin1(kBaseText).arg(dir.filePath(QStringLiteral("messages"))).toUtf8());
        }
        {
            QSettings settings(dir.filePath(QStringLiteral("config/Brask/Lirex.ini")), QSettings::IniFormat);
            settings.setValue("ConfigID", 29);
            settings.setValue("ComPort", 1);
            settings.setValue("AutoModeOn", 1);
            settings.setValue("AutoModeIntervalMin", 5);
            settings.setValue("AutoModeLogOn", 1);
            // The log that runInner watches to decide that the check is over.
            settings.setValue("AutoModeLog", dir.filePath(QStringLiteral("lxmlog.txt")));
        }
        // The demo emulator keeps its state in the work folder; its device path reaches the
        // program through LIREX_PORT.
        LxDeviceProcess device;
        QString error;
        QVERIFY2(device.start({ QStringLiteral("--demo"), QStringLiteral("--state"), dir.filePath("device") }, &error),
            qPrintable(error));
        // Removing an old screenshot ensures the size check below sees an image from this run.
        QFile::remove(screenshotPath());

        QProcess inner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("TEMP"), dir.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("LIREX_PORT"), QString::fromLocal8Bit(device.devicePath));
        // Removed so only the display that xvfb-run sets up is used.
        env.remove(QStringLiteral("DISPLAY"));
        inner.setProcessEnvironment(env);
        inner.setProcessChannelMode(QProcess::ForwardedChannels);
        // -a picks a free display number and -s passes the screen size to the X server; the work
        // path is given as argv[2].
        inner.start(xvfb,
            { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                QCoreApplication::applicationFilePath(), QStringLiteral("--inner"), work.path() });
        QVERIFY(inner.waitForStarted(30000));
        // 280 s covers the inner run's longest waits added together.
        QVERIFY2(inner.waitForFinished(280000), "the smoke run did not end");
        QCOMPARE(inner.exitCode(), 0);
        QVERIFY(QFileInfo(screenshotPath()).size() > 0);
        QVERIFY(QPixmap(screenshotPath()).width() > 0);
        device.terminate();
    }
    // Creates the settings base in this process, releases it and resets the model so nothing of it
    // stays loaded here, then runs this executable with --inner-service under a virtual display.
    void service()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty())
            QSKIP("xvfb-run is not installed (Debian package xvfb, see scripts/setup): no virtual display");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (Debian package xdotool, see scripts/setup)");

        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QDir dir(work.path());
        QVERIFY(dir.mkpath(QStringLiteral("config/Brask")) && dir.mkpath(QStringLiteral("data"))
            && dir.mkpath(QStringLiteral("tmp")));
        {
            QSettings settings(dir.filePath(QStringLiteral("config/Brask/Lirex.ini")), QSettings::IniFormat);
            settings.setValue("ConfigID", 29);
            settings.setValue("ComPort", 1);
            settings.setValue("AutoModeOn", 0);
        }
        QVERIFY(SelectModel(29));
        QVERIFY(CreateBase(dir.filePath(QStringLiteral("office.lxc"))));
        DestroyBase();
        CurrentModel::instance().reset();

        QProcess inner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("TEMP"), dir.filePath(QStringLiteral("tmp")));
        env.remove(QStringLiteral("DISPLAY"));
        inner.setProcessEnvironment(env);
        inner.setProcessChannelMode(QProcess::ForwardedChannels);
        inner.start(xvfb,
            { QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
                QCoreApplication::applicationFilePath(), QStringLiteral("--inner-service"), work.path() });
        QVERIFY(inner.waitForStarted(30000));
        QVERIFY2(inner.waitForFinished(280000), "the smoke run did not end");
        QCOMPARE(inner.exitCode(), 0);
    }
};

// The inner modes need only a GUI application for the screen and the X connection and return their
// own exit code; with no inner option, the tests run under QApplication.
int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--inner-service") == 0) {
        QGuiApplication app(argc, argv);
        return runInnerService(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 3 && qstrcmp(argv[1], "--inner") == 0) {
        QGuiApplication app(argc, argv);
        return runInner(QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    tst_shell_smoke test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell_smoke.moc"
