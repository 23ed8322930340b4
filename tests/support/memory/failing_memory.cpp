#include "support/memory/failing_memory.h"

#include "platform/exec.h"

#include <cstdlib>
#include <new>

namespace {

long g_countdown = 0;  // allocations to go until the one that fails; 0: none fails
std::size_t g_minSize = 0;
int g_paused = 0;
bool g_failed = false;

bool FailsNow(std::size_t size) {
    if (g_countdown == 0 || g_paused > 0 || size < g_minSize) return false;
    if (--g_countdown > 0) return false;
    g_failed = true;
    return true;
}

}  // namespace

// The replaceable global operator new and delete, every plain form of them:
// a form left out could pair the sanitizer's new with this delete or the
// other way round. The aligned forms stay as they are, new and delete alike.
void *operator new(std::size_t size) {
    if (FailsNow(size)) throw std::bad_alloc();
    if (void *block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return ::operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept {
    return ::operator new(size, tag);
}

void operator delete(void *block) noexcept { std::free(block); }
void operator delete[](void *block) noexcept { std::free(block); }
void operator delete(void *block, std::size_t) noexcept { std::free(block); }
void operator delete[](void *block, std::size_t) noexcept { std::free(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept { std::free(block); }
void operator delete[](void *block, const std::nothrow_t &) noexcept { std::free(block); }

namespace tw::test {

FailingAllocation::FailingAllocation(long nth, std::size_t minSize) {
    g_countdown = nth > 0 ? nth : 1;
    g_minSize = minSize;
    g_failed = false;
    SetAllocFailHook(&FailsNow);
}

FailingAllocation::~FailingAllocation() {
    SetAllocFailHook(nullptr);
    g_countdown = 0;
    g_minSize = 0;
}

bool FailingAllocation::failed() const { return g_failed; }

FailingAllocation::Pause::Pause() { ++g_paused; }
FailingAllocation::Pause::~Pause() { --g_paused; }

}  // namespace tw::test
