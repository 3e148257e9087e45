/*
 * Simulates the device's power cycle on the serial line. After the off time it prints the boot
 * banner and waits for "L", which leads to a YModem firmware upload into the state directory's
 * firmware folder. It then waits for "R", which opens the repairs menu, where RESET clears the
 * settings through DeviceState. The key and line readers take one byte at a time against a
 * deadline, so a quiet line ends the wait. pause() shortens only the loader's own pauses by
 * timeScale.
 */
#include "boot_loader.h"

#include "device_state.h"
#include "faults.h"
#include "line.h"
#include "ymodem.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstring>

namespace {
// Size cap in bytes (8 MiB) handed to Ymodem::receive for a firmware image.
constexpr qint64 kMaxFirmware = 8 * 1024 * 1024;
}

// Returns the first byte that is one of `keys`, or -1 once the deadline passes or a read fails;
// every other byte is consumed and dropped. The time left is recomputed for each byte, so a stream
// of unwanted bytes cannot stretch the wait past `ms`.
int BootLoader::waitForKey(const char* keys, int ms)
{
    const qint64 deadline = nowMs() + ms;
    for (;;) {
        const qint64 left = deadline - nowMs();
        if (left <= 0)
            return -1;
        const int b = m_line.readByte(static_cast<int>(left));
        if (b < 0)
            return -1;
        // strchr also matches the string's terminating NUL, so a zero byte has to be excluded here
        // or it would count as a key.
        if (b != 0 && std::strchr(keys, b))
            return b;
    }
}

// Gathers bytes until CR, the deadline or a failed read, and returns what it has. LF is dropped.
// Only the first 64 bytes are kept, but later ones are still read, so the line still ends at its
// CR.
QByteArray BootLoader::readLine(int ms)
{
    QByteArray text;
    const qint64 deadline = nowMs() + ms;
    for (;;) {
        const qint64 left = deadline - nowMs();
        if (left <= 0)
            return text;
        const int b = m_line.readByte(static_cast<int>(left));
        if (b < 0 || b == '\r')
            return text;
        if (b != '\n' && text.size() < 64)
            text += static_cast<char>(b);
    }
}

void BootLoader::pause(int ms)
{
    // Example: with timeScale 4, an offMs of 3000 becomes a 750 ms idle. A scale of 1 or less
    // leaves `ms` unchanged.
    m_line.idle(timeScale > 1 ? ms / timeScale : ms);
}

void BootLoader::powerCycle()
{
    // Off: nothing is heard and nothing is said.
    if (m_state.isUsbModel()) {
        // If the line cannot be reopened, the power cycle ends here: no banner is printed and
        // `reopened` is not called.
        m_line.close();
        pause(offMs);
        QString error;
        if (!m_line.open(linkPath, &error))
            return;
        if (reopened)
            reopened(m_line.path());
        pause(usbSettleMs);
    } else {
        pause(offMs);
    }
    // Anything sent while the device was off is thrown away before the banner.
    m_line.discardInput();
    if (silent)
        return;

    m_line.write("\r\nBoot loader v1.02\r\n");
    if (!m_state.isUsbModel())
        m_line.write("Press L to load new program\r\n");
    if (waitForKey("L", keyWaitMs) == 'L')
        firmwareUpload();
    m_line.write("\r\nLaunching program...\r\n");
    if (repairsDelayMs > 0)
        pause(repairsDelayMs);
    m_line.write("Press R in 3s for repairs menu\r\n");
    if (waitForKey("R", keyWaitMs) == 'R')
        repairsMenu();
    m_line.write("\r\nReady\r\n");
}

void BootLoader::firmwareUpload()
{
    m_line.write("\r\nLoad new program(Y/N)?");
    // Only an uppercase 'Y' starts the upload. 'y', 'N', 'n' and a 10 s silence all return without
    // loading.
    if (waitForKey("YyNn", 10000) != 'Y')
        return;
    m_line.write("\r\nStart YModem upload\r\n");
    // The first "C" comes a little after the text, as the loader prepares the flash.
    m_line.idle(300);
    QByteArray name;
    QByteArray data;
    const Ymodem::Result r = Ymodem::receive(m_line, m_faults, name, data, kMaxFirmware);
    if (r != Ymodem::Ok) {
        m_line.write("\r\nUpload failed\r\n");
        return;
    }
    const QDir dir(m_state.dir());
    dir.mkpath(QStringLiteral("firmware"));
    // The received file name goes through SafeFileName before it is joined to the firmware folder.
    // QSaveFile only replaces the file on commit().
    QSaveFile file(dir.filePath(QStringLiteral("firmware/") + QFile::decodeName(SafeFileName(name))));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(data);
        file.commit();
    }
    m_line.write("\r\nProgram loaded, " + QByteArray::number(data.size()) + " bytes\r\n");
}

void BootLoader::repairsMenu()
{
    m_line.write("\r\nEnter RESET for full reset, REPAIR for file system repair\r\n");
    // Trimmed and compared case-sensitively. A 30 s silence gives an empty choice, which is
    // answered "Unknown command".
    const QByteArray choice = readLine(30000).trimmed();
    if (choice == "REPAIR") {
        m_line.idle(resetStepMs);
        m_line.write("File system checked, no errors.\r\n");
        return;
    }
    if (choice != "RESET") {
        m_line.write("Unknown command\r\n");
        return;
    }
    static const char* const kSteps[] = { "Clearing timetables...", "Clearing profiles...", "Clearing menus...",
        "Clearing mailboxes...", "Deleting user files..." };
    for (const char* step : kSteps) {
        pause(resetStepMs);
        m_line.write(QByteArray(step) + "\r\n");
    }
    // factoryReset() only changes the state in memory, so save() must follow for the reset to
    // last.
    m_state.factoryReset();
    m_state.save();
    pause(resetStepMs);
    m_line.write("All settings have been cleared.\r\n");
}
