// One more game played, for the backend's count: the account service's play report
// (UserGamePlayUpdate), sent on a league start from the menu and on a restart from the pause
// dialog. Until the account service is built each report is written to the log instead, so it
// can be seen.
#pragma once

namespace PlayReports {

void gamePlayed();

}  // namespace PlayReports
