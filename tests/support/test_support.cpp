#include "support/capture_notifier.h"
#include "support/recording_value_dialog.h"
