#include "support/capture_notifier.h"
