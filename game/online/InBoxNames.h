#pragma once

#include <optional>
#include <string>

namespace InBoxNames {
// The name the server gave a waiting jigsaw, made safe to store in the In box:
// its last path part only, without leading dots or blanks, control
// characters or separators, at most 120 bytes, ending in ".jsm". A name with
// nothing left becomes "jigsaw.jsm".
std::string SafeName(const std::string& serverName);
// The first free path for name in folder: "owl.jsm", then "owl 1.jsm",
// "owl 2.jsm" and so on; none after 9,999,999 tries.
std::optional<std::string> FreePath(const std::string& folder, const std::string& name);
} // namespace InBoxNames

// Whole day number of today's local date, counted from 30 December 1899.
int TodayDayNumber();

// Whether the background worker checks the mailbox in this round.
// mode: 0 never, 1 when the program starts (and once a day after), 2 every
// interval days.
bool MailCheckDue(int mode, int intervalDays, int lastCheckDay, int today, bool firstRound);
