#include "ui/link/tfrm_read.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// The operations window in its message-download mode.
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
};

QTEST_MAIN(tst_link_ui_read)
#include "tst_link_ui_read.moc"
