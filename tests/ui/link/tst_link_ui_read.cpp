#include "ui/link/tfrm_read.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// The operations window in its message-download mode, and Escape and its close button there.
class tst_link_ui_read : public QObject {
    Q_OBJECT
private slots:
    void downloadPanel()
    {
        Tfrm_read window;
        int stops = 0;
        window.beginMailDownload([&stops] { ++stops; });
        QCOMPARE(window.OperationMode, quint8(Tfrm_read::MailDownload));
        QVERIFY(window.isVisible());
        QVERIFY(!window.isModal());
        QCOMPARE(window.windowTitle(), QStringLiteral("Ход загрузки"));
        QVERIFY(window.pn_DLMail->isVisible());
        QCOMPARE(window.bt_DLMailCancel->text(), QStringLiteral("Отмена"));

        // Each percentage replaces the last line; the first goes into the empty memo.
        window.showDownloadPercent(10);
        QCOMPARE(window.mem_DLMail->toPlainText(), QStringLiteral("Загрузка файла: 10%"));
        window.showDownloadPercent(55);
        QCOMPARE(window.mem_DLMail->toPlainText(), QStringLiteral("Загрузка файла: 55%"));
        window.mem_DLMail->appendPlainText(QStringLiteral("строка"));
        window.replaceLastDownloadLine(QStringLiteral("Загрузка файла: 100%"));
        QCOMPARE(
            window.mem_DLMail->toPlainText(), QStringLiteral("Загрузка файла: 55%\nЗагрузка файла: 100%"));

        window.bt_DLMailCancel->click();
        QCOMPARE(stops, 1);
        window.endMailDownload();
        QVERIFY(!window.isVisible());
        window.bt_DLMailCancel->click(); // no download: nothing to stop
        QCOMPARE(stops, 1);
    }

    // Escape and the close button during a download are "Отмена": the download is stopped and
    // the window stays until the download ends and hides it.
    void escapeAndCloseStopTheDownload_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close button") << false;
    }
    void escapeAndCloseStopTheDownload()
    {
        QFETCH(bool, byEscape);
        Tfrm_read window;
        int stops = 0;
        window.beginMailDownload([&stops] { ++stops; });
        if (byEscape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
        QCOMPARE(stops, 1);
        QVERIFY(window.isVisible());
        window.endMailDownload();
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(tst_link_ui_read)
#include "tst_link_ui_read.moc"
