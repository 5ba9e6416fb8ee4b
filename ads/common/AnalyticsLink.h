#pragma once
/// What the ads layer uses of analytics and remote configuration: the revenue event and signal, the
/// analytics service's Track, the remote-config provider and key table, the real-time stopwatches.

#include "analytics/core/AnalyticServices.h"
#include "analytics/core/Event.h"
#include "analytics/events/AnalyticEvents.h"
#include "analytics/remoteconfig/RemoteConfig.h"
#include "analytics/session/SessionController.h"
