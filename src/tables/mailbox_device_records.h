#pragma once

#include <QByteArray>

class LX_TABLE;

// The device's settings of one mailbox, the records of its device object from the owner number
// ("01") to the forwarding number ("32"), added to `table` in the device's order. The settings
// base and the mailbox base caption the announcement number differently: `announcePhoneCaption`.
void AddMailboxDeviceRecords(LX_TABLE& table, const QByteArray& announcePhoneCaption);
