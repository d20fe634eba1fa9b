// The row search of a fetched page as the window runs it: on a worker thread
// of its own while the window waits painting (ui/modal_wait.h), so a page that
// keeps the matcher busy never freezes the window. Escape, or closing the
// window, ends the search at its next start position as a cancelled run.
#pragma once

#include <string_view>

#include "regex/regex_object.h"
#include "search/row_scan.h"

struct RowSearch {
    FoundRows rows;
    // Why the search gave no collection: the engine's failure (a cancelled run
    // included), or what went wrong on the worker (memory, no thread). Kind
    // none when the rows are the page's, possibly cut short: `regex` tells
    // that (timedOut, skippedStarts).
    RegexFailure failure;
};

// Runs scanPage(regex, utf8Page) on a worker thread and waits for it. Window
// thread only; `regex` is not touched by anyone else meanwhile, as no handler
// runs while a search command does, but for its cancelRuns from the window.
RowSearch searchRowsWhileWaiting(RegexObject& regex, std::string_view utf8Page);
