/*
 * Writes one info line to the log for each call and sends nothing.
 */
#include "game/services/PlayReports.h"

#include "platform/core/Log.h"

namespace PlayReports {

void gamePlayed() { platform::Log::info("game played: not sent (the account service is not built yet)"); }

}  // namespace PlayReports
