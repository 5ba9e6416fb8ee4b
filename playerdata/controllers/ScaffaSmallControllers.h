#pragma once
/// The settings, session count, ad counters and common record controllers, one header each; included
/// together by many players of the saved data.

#include "playerdata/controllers/ScaffaAdsController.h"
#include "playerdata/controllers/ScaffaCommonController.h"
#include "playerdata/controllers/ScaffaGameSessionDataController.h"
#include "playerdata/controllers/ScaffaSettingDataController.h"
