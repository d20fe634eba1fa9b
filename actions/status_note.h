// What a row action says in the status line. A refusal stays until the next
// outcome; a confirmation shows for a moment and then gives way to the message
// the status line held before any row action wrote into it, the last
// command's, so that no refusal or confirmation shown earlier comes back.
#pragma once

#include <chrono>
#include <string_view>

class QLabel;

// How long a confirmation shows.
inline constexpr std::chrono::milliseconds confirmationShownFor{2000};

// Shows `text` (program text) in `status` for confirmationShownFor. A
// confirmation, like a refusal, gives way at once to whatever writes next.
void confirmInStatus(QLabel* status, std::string_view text);

// Shows `text` with `detail` (program text) in `status` until something else
// writes there.
void refuseInStatus(QLabel* status, std::string_view text, std::string_view detail);
