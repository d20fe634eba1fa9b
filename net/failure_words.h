// How each way a request can fail is told, in one table: the window's short
// reason and its sentence around the host (Chinese, UTF-8), and the scanner's
// words before the host (English). A new kind of failure is one line here.
#pragma once

#include <string_view>

#include "net/fetch_url.h"

struct FailureWords {
    std::u8string_view reason;  // after "采集失败："
    std::u8string_view detail;  // a sentence with "{}" where the host goes
    std::string_view english;   // what the site did, followed by the host
};

// FetchFailure::none stands for an error status and a page without rows.
const FailureWords& failureWords(FetchFailure failure);
