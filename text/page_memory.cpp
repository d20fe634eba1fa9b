/*
 * Reserves a page text's buffer and, only when that grows it, asks the kernel through madvise to
 * back its whole 2 MiB pieces with huge pages; both overloads share one template.
 */
#include "text/page_memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

void adviseHugePages(const void* data, size_t bytes) {
    constexpr uintptr_t hugePage = uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    // Begin rounds up and end rounds down to 2 MiB: 0x1FF000 with 4 MiB gives 0x200000 to
    // 0x400000, one huge page.
    const uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const uintptr_t end = (begin + bytes) & ~(hugePage - 1);
    // Only whole huge pages inside the buffer; a hint, so its failure is no error.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

template <typename Text>
void reserveAndAdvise(Text& text, size_t size) {
    if (size <= text.capacity()) return;
    text.reserve(size);
    adviseHugePages(text.data(), text.capacity() * sizeof(text[0]));
}

}  // namespace

void reservePageText(std::string& text, size_t size) {
    reserveAndAdvise(text, size);
}

void reservePageText(std::u16string& text, size_t size) {
    reserveAndAdvise(text, size);
}
