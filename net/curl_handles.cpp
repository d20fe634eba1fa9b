/*
 * Releases libcurl's easy, multi and header-list handles through the functions curlLibrary()
 * resolves, and grows a header list without its owner losing track of the head.
 */
#include "net/curl_handles.h"

#include <new>

#include "net/curl_library.h"

void CurlEasyDeleter::operator()(CURL* handle) const noexcept {
    curlLibrary()->easyCleanup(handle);
}

void CurlMultiDeleter::operator()(CURLM* multi) const noexcept {
    curlLibrary()->multiCleanup(multi);
}

void CurlSlistDeleter::operator()(curl_slist* list) const noexcept {
    curlLibrary()->slistFreeAll(list);
}

void appendLine(CurlSlist& list, const std::string& line) {
    curl_slist* head = curlLibrary()->slistAppend(list.get(), line.c_str());
    // A null return from libcurl leaves the old list unchanged and still owned by `list`.
    if (!head) throw std::bad_alloc();
    // Appending keeps the head; only the first append creates it.
    if (!list) list.reset(head);
}
