// The record and table mechanics together with the real value types.
#include "model/cp1251.h"
#include "model/ini_file.h"
#include "model/lx_code.h"
#include "model/lx_file.h"
#include "model/lx_int.h"
#include "model/lx_message.h"
#include "model/lx_str.h"
#include "model/lx_table_object.h"
#include "support/capture_notifier.h"

#include <QtTest>

namespace {

// A table shaped like a mailbox: integer, code, text, file, message.
std::unique_ptr<LX_TABLE_OBJECT> mailboxLike()
{
    // Each AddRecord takes a value type, a record name, a code and a caption. Records keep the
    // order they are added in, as the expected lists below show.
    auto table = std::make_unique<LX_TABLE_OBJECT>("MAILBOX(0)", CP("ящик 0"), "600", nullptr);
    table->AddRecord(std::make_unique<LX_INT>(1, 500, 80), "MaxMsgs", "04", CP("Максимальное количество"));
    table->AddRecord(std::make_unique<LX_CODE>("-", 0, 20, true, false, false, false, false), "Phone", "23",
        CP("Номер телефона"));
    table->AddRecord(std::make_unique<LX_STR>(31, ""), "Desc", "00", CP("Описание"));
    table->AddRecord(std::make_unique<LX_FILE>(), "Greet", "10", CP("Приветствие"));
    table->AddRecord(std::make_unique<LX_MESSAGE>(), "RTMessages[0]", "5000", CP("Сообщение 0"));
    table->AddRecord(std::make_unique<LX_INT>(0, 1, 0), "RTIsNew[0]", "6000", CP("Новое 0"));
    return table;
}

// Reads every record's stored value in record order, so whole tables can be compared at once.
QByteArrayList valuesOf(const LX_TABLE& table)
{
    QByteArrayList out;
    for (const auto& entry : table.Records)
        out.append(entry.second->GetValue());
    return out;
}

} // namespace

class tst_model_table_values : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deviceTextBothWays()
    {
        CaptureNotifier notifier;
        auto table = mailboxLike();
        // The file and message records are left out of the text for the device, and an empty text
        // goes out as ''.
        QCOMPARE(table->GetDeviceText(), QByteArray("80 - '' 0 "));

        // Each token fills the next record. Braced tokens fill the file and message records, the
        // quoted token keeps its double space, and the surplus token is ignored.
        table->SetDeviceText("12 *6 'hello  world' {1:MSG07.ABC:33} {1:77:8000:070815103000} 1 surplus");
        QVERIFY(notifier.messages.isEmpty());
        QCOMPARE(valuesOf(*table),
            (QByteArrayList { "12", "*6", "'hello  world'", "MSG07.wav", "1:77:8000:070815103000", "1" }));
        QCOMPARE(table->GetDeviceText(), QByteArray("12 *6 'hello  world' 1 "));
        QCOMPARE(int(table->State), 4);

        // A short answer: the rest take their defaults, the text becomes an empty quoted text.
        table->SetDeviceText("7 ");
        QCOMPARE(valuesOf(*table), (QByteArrayList { "7", "-", "''", "-", "-", "0" }));
    }

    void refusedDeviceValueShowsTheRecordsBox()
    {
        CaptureNotifier notifier;
        auto table = mailboxLike();
        // 5000 is outside 1...500. One box names the record, caption, value and range, and reading
        // goes on to the next record.
        table->SetDeviceText("5000 12 'x' {} {} 0");
        QCOMPARE(notifier.messages.size(), 1);
        QCOMPARE(Cp1251::toUnicode(notifier.messages.first()),
            Cp1251::toUnicode("MaxMsgs (" + CP("Максимальное количество") + ") : 5000"
                + CP(" - вне диапазона допустимых значений: [1...500]")));
        QCOMPARE(table->FindRecord("MaxMsgs")->GetValue(), QByteArray("80"));
        QCOMPARE(table->FindRecord("Phone")->GetValue(), QByteArray("12"));
    }

    void settingsFileRoundTrip()
    {
        auto table = mailboxLike();
        table->SetDeviceText("12 *6 'a=b c' {1:HELLO.XYZ:1} {} 1");
        IniFile file;
        table->SaveToIni(file);
        // Empty braces leave the message record at -. Desc is written with its quotes, '='
        // included.
        QCOMPARE(file.content(),
            QByteArray("[MAILBOX(0)]\r\nMaxMsgs=12\r\nPhone=*6\r\nDesc='a=b c'\r\nGreet=HELLO.wav\r\n"
                       "RTMessages[0]=-\r\nRTIsNew[0]=1\r\n\r\n"));

        auto again = mailboxLike();
        again->LoadFromIni(file);
        QCOMPARE(valuesOf(*again), valuesOf(*table));
        // FindRecord ignores case, and GetText gives Desc without its quotes.
        QCOMPARE(again->FindRecord("desc")->GetText(), QByteArray("a=b c"));
        QCOMPARE(again->GetHint(), CP("ящик 0 : a=b c"));
        // A load leaves the table unmarked, unlike SetDeviceText, which left state 4.
        QCOMPARE(int(again->State), 1);
    }
};

QTEST_GUILESS_MAIN(tst_model_table_values)
#include "tst_model_table_values.moc"
