// libcurl, loaded by the first request rather than linked. Linking it would
// load it with its TLS library and a few dozen more into every process at
// start: into a window that may never search and into every scan of a saved
// page. The functions keep libcurl's own signatures, so calls are checked
// against <curl/curl.h> as direct calls would be.
#pragma once

#include <curl/curl.h>

struct CurlLibrary {
    decltype(&curl_global_init_mem) globalInitMem;
    decltype(&curl_global_cleanup) globalCleanup;
    decltype(&curl_version_info) versionInfo;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_reset) easyReset;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_strerror) multiStrerror;
};

// The library, loaded on the first call and kept until the process ends;
// nullptr when it cannot be loaded (then every request fails). Thread-safe.
const CurlLibrary* curlLibrary();

// Whether libcurl is in the process yet.
bool curlLibraryLoaded();
