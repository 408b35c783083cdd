#include "platform/services/app_entry.h"
