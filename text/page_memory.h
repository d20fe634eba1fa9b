// Memory for a page's texts, the largest buffers the program makes.
#pragma once

#include <cstddef>
#include <string>

// Gives `text` room for `size` characters before it is written. A page's
// texts, and the buffers that gather what is decoded from pages, are the
// largest buffers the program makes, each written from start to end; the
// kernel is asked to back such a buffer with huge pages where it can, so that
// its memory comes in a few large pieces instead of a fault for every small
// page. It is asked only when the buffer grows, so that many small texts
// appended to one buffer cost no call into the kernel each.
void reservePageText(std::string& text, size_t size);
void reservePageText(std::u16string& text, size_t size);
