/*
 * Checks how ReportModel turns written pieces into report rows and log file lines. An open line
 * stays unfinished until a completion is joined to it, and only then does lineCompleted fire. The
 * row list is capped at 300 by dropping the oldest row. The log file is appended to in CR LF form
 * and keeps every line. Line breaks inside a text cannot split it into extra rows. Each test
 * builds its own model, and all log files go into one temporary folder under different names.
 */
#include "mail/report_model.h"
#include "model/cp1251.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns an empty array when the file cannot be opened, so a log that was never created compares
// as empty instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_mail_report_model : public QObject {
    Q_OBJECT
private:
    // Shared by every test for the whole run, which is why each test picks its own log file name.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void openLineIsCompleted()
    {
        ReportModel report;
        // An open line does not emit until it is completed: the count is 0 after OpenLine and 2
        // after the completion and the NewLine.
        QSignalSpy completed(&report, &ReportModel::lineCompleted);
        report.write(CP("Подключение к ящику 25... "), ReportKind::OpenLine);
        QCOMPARE(completed.size(), 0);
        report.write("OK", ReportKind::CompleteLine);
        report.write(CP("Новых сообщений: 1, всего сообщений: 3"), ReportKind::NewLine);
        QCOMPARE(report.lines(),
            QByteArrayList(
                { CP("Подключение к ящику 25... OK"), CP("Новых сообщений: 1, всего сообщений: 3") }));
        QCOMPARE(report.rowCount(), 2);
        QCOMPARE(report.data(report.index(0)).toString(), QStringLiteral("Подключение к ящику 25... OK"));
        // One emission for the joined line and one for the NewLine; the first carries the full
        // joined text.
        QCOMPARE(completed.size(), 2);
        QCOMPARE(completed[0][0].toByteArray(), CP("Подключение к ящику 25... OK"));
    }

    void keepsTheLatest300Lines()
    {
        const QString log = m_dir.filePath("limit.txt");
        ReportModel report;
        report.setLogFile(log);
        // Counts removal signals, to show trimming removes one oldest row per extra line.
        QSignalSpy removed(&report, &QAbstractItemModel::rowsRemoved);
        for (int i = 1; i <= 300; ++i)
            report.write("line " + QByteArray::number(i), ReportKind::NewLine);
        QCOMPARE(report.rowCount(), 300);
        QCOMPARE(removed.size(), 0);

        // The 301st line drops the first; an open line counts as a line of its own.
        report.write("line 301... ", ReportKind::OpenLine);
        QCOMPARE(report.rowCount(), 300);
        QCOMPARE(report.lines().first(), QByteArray("line 2"));
        report.write("OK", ReportKind::CompleteLine);
        QCOMPARE(report.lines().last(), QByteArray("line 301... OK"));
        // One removal in total: the completion changed the last row and did not add one.
        QCOMPARE(removed.size(), 1);

        // The log file keeps every line.
        const QByteArrayList logged = readAll(log).split('\n');
        // Splitting on '\n' gives 301 pieces plus the empty piece after the final LF, so 302; each
        // piece keeps its '\r'.
        QCOMPARE(logged.size(), 302); // 301 lines, each ended by CR LF
        QCOMPARE(logged.first(), QByteArray("line 1\r"));
        QCOMPARE(logged.at(300), QByteArray("line 301... OK\r"));
    }

    void logFileForm()
    {
        const QString log = m_dir.filePath("form.txt");
        ReportModel report;
        report.setLogFile(log);
        report.write(CP("Подключение к ящику 25... "), ReportKind::OpenLine);
        // While the line is open the file holds it without a line end.
        QCOMPARE(readAll(log), CP("Подключение к ящику 25... "));
        report.write("OK", ReportKind::CompleteLine);
        report.write(CP("Загрузка сообщения 1/1... "), ReportKind::OpenLine);
        report.write(CP("Ошибка 100"), ReportKind::CompleteLine);
        // cp1251, CR LF, one line per open line and its completion.
        QCOMPARE(
            readAll(log), CP("Подключение к ящику 25... OK\r\nЗагрузка сообщения 1/1... Ошибка 100\r\n"));
    }

    void openLineFollowedByAnotherLine()
    {
        // A line left open is ended before the next one in the file, as it is in the list.
        const QString log = m_dir.filePath("unfinished.txt");
        ReportModel report;
        report.setLogFile(log);
        report.write("first... ", ReportKind::OpenLine);
        report.write("second", ReportKind::NewLine);
        report.write("third... ", ReportKind::OpenLine);
        report.write("fourth... ", ReportKind::OpenLine);
        report.write("OK", ReportKind::CompleteLine);
        // A new line of either kind closes the open one, so "first... " and "third... " stay
        // unfinished; only the latest open line takes the completion.
        QCOMPARE(report.lines(), QByteArrayList({ "first... ", "second", "third... ", "fourth... OK" }));
        QCOMPARE(readAll(log), QByteArray("first... \r\nsecond\r\nthird... \r\nfourth... OK\r\n"));
    }

    void appendsToAnExistingLogAndSkipsAnUnwritableOne()
    {
        const QString log = m_dir.filePath("existing.txt");
        {
            QFile file(log);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("earlier\r\n");
        }
        ReportModel report;
        report.setLogFile(log);
        report.write("now", ReportKind::NewLine);
        // setLogFile appends to an existing file rather than truncating it.
        QCOMPARE(readAll(log), QByteArray("earlier\r\nnow\r\n"));

        // A log that cannot be opened costs nothing but its line.
        report.setLogFile(m_dir.filePath("no/such/folder/log.txt"));
        // The unopenable log still leaves the row in the list.
        report.write("lost", ReportKind::NewLine);
        QCOMPARE(report.lines().last(), QByteArray("lost"));

        // Logging off: the list goes on, the file stays as it was.
        report.setLogFile(QString());
        report.write("not logged", ReportKind::NewLine);
        // The earlier file is unchanged, both after the switch to the unopenable path and after
        // logging was turned off.
        QCOMPARE(readAll(log), QByteArray("earlier\r\nnow\r\n"));
    }

    void lineBreaksInTextsCannotForgeLines()
    {
        const QString log = m_dir.filePath("forged.txt");
        ReportModel report;
        report.setLogFile(log);
        report.write(CP("Отправка сообщения на ") + "a@b.org\r\n12:00 forged... ", ReportKind::OpenLine);
        report.write("OK", ReportKind::CompleteLine);
        QCOMPARE(report.rowCount(), 1);
        // CR and LF each become '?', so the text stays in one row and the log gets only the single
        // '\n' that ends it.
        QCOMPARE(report.lines().first(), CP("Отправка сообщения на ") + "a@b.org??12:00 forged... OK");
        QCOMPARE(readAll(log).count('\n'), 1);
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_mail_report_model)
#include "tst_mail_report_model.moc"
