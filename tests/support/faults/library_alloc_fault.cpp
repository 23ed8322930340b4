// Memory that runs out inside one shared library, for a program run with
// this module in LD_PRELOAD: of the allocations whose caller is the code of
// the library named by TW_FAULT_LIBRARY (a part of its file name), the one
// numbered TW_FAULT_NTH (from 1) gets null, as malloc, calloc and realloc
// give when there is no memory; every other allocation goes to the C
// library as usual. Requests for no bytes are not counted: a null answer to
// them means nothing ran out. When that allocation came, the file TW_FAULT_MARK is
// made, so that a test knows the count reached it.
//
// The module runs inside the allocator: it allocates nothing itself and
// calls only what allocates nothing (getenv, open, close).

#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" void *__libc_malloc(std::size_t size);
extern "C" void *__libc_calloc(std::size_t count, std::size_t size);
extern "C" void *__libc_realloc(void *block, std::size_t size);

namespace {

struct Range {
    std::uintptr_t from = 0, to = 0;
};
Range g_code[8];
int g_ranges = 0;
long g_countdown = 0;  // allocations of the library to go; 0: none fails
const char *g_mark = nullptr;

int NoteLibrary(dl_phdr_info *info, std::size_t, void *name) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, static_cast<const char *>(name))) return 0;
    for (int i = 0; i < info->dlpi_phnum && g_ranges < 8; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        g_code[g_ranges].from = info->dlpi_addr + segment.p_vaddr;
        g_code[g_ranges].to = g_code[g_ranges].from + segment.p_memsz;
        ++g_ranges;
    }
    return 1;
}

// The library is loaded with the program, before any constructor runs.
__attribute__((constructor)) void Arm() {
    const char *library = std::getenv("TW_FAULT_LIBRARY");
    const char *nth = std::getenv("TW_FAULT_NTH");
    g_mark = std::getenv("TW_FAULT_MARK");
    if (!library || !nth) return;
    dl_iterate_phdr(NoteLibrary, const_cast<char *>(library));
    g_countdown = std::strtol(nth, nullptr, 10);
}

bool FailsNow(void *caller, std::size_t size) {
    if (g_countdown <= 0 || size == 0) return false;
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    bool inside = false;
    for (int i = 0; i < g_ranges; ++i) inside = inside || (at >= g_code[i].from && at < g_code[i].to);
    if (!inside || --g_countdown > 0) return false;
    if (g_mark) {
        int fd = open(g_mark, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void *malloc(std::size_t size) noexcept {
    return FailsNow(__builtin_return_address(0), size) ? nullptr : __libc_malloc(size);
}

extern "C" __attribute__((visibility("default"))) void *calloc(std::size_t count, std::size_t size) noexcept {
    return FailsNow(__builtin_return_address(0), count * size) ? nullptr : __libc_calloc(count, size);
}

extern "C" __attribute__((visibility("default"))) void *realloc(void *block, std::size_t size) noexcept {
    return FailsNow(__builtin_return_address(0), size) ? nullptr : __libc_realloc(block, size);
}
