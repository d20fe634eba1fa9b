// Owners of libcurl's handles. Each gives its handle back through the loaded
// library (net/curl_library.h), which is there whenever a handle is.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

struct CurlEasyDeleter {
    void operator()(CURL* handle) const noexcept;
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlMultiDeleter {
    void operator()(CURLM* multi) const noexcept;
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

struct CurlSlistDeleter {
    void operator()(curl_slist* list) const noexcept;
};
using CurlSlist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

// Appends a copy of `line` to `list`; throws std::bad_alloc when libcurl
// cannot, and the list stays as it was.
void appendLine(CurlSlist& list, const std::string& line);
