#pragma once

#include "link/audio_result.h"

#include <QByteArray>
#include <QString>

class DeviceState;

// True when the state holds a mailbox in use or a file: then it is not replaced by the demo.
bool HasAnyContent(const DeviceState& state);
// The demo: three mailboxes in use (owners 101, 102, 215 with passwords 1111, 2222, 2150), new
// and old spoken messages, a greeting and a message file.
void FillDemoState(DeviceState& state);

AudioResult WavToAdpcmBytes(const QString& wavPath, QByteArray& adpcm);
bool AdpcmResultOk(AudioResult r);
