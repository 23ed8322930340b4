#include "platform/exec.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

// --- lists ------------------------------------------------------------------

void NewList(List *list) {
    list->lh_HeadNode.ln_Succ = &list->lh_TailNode;
    list->lh_HeadNode.ln_Pred = nullptr;
    list->lh_TailNode.ln_Succ = nullptr;
    list->lh_TailNode.ln_Pred = &list->lh_HeadNode;
}

static void LinkAfter(Node *pred, Node *node) {
    Node *succ = pred->ln_Succ;
    node->ln_Pred = pred;
    node->ln_Succ = succ;
    pred->ln_Succ = node;
    succ->ln_Pred = node;
}

void AddHead(List *list, Node *node) { LinkAfter(&list->lh_HeadNode, node); }
void AddTail(List *list, Node *node) { LinkAfter(list->lh_TailNode.ln_Pred, node); }
void Insert(List *list, Node *node, Node *pred) { LinkAfter(pred ? pred : &list->lh_HeadNode, node); }

void Remove(Node *node) {
    if (!node || !node->ln_Succ || !node->ln_Pred) return;
    node->ln_Pred->ln_Succ = node->ln_Succ;
    node->ln_Succ->ln_Pred = node->ln_Pred;
    node->ln_Succ = node->ln_Pred = nullptr;
}

Node *RemHead(List *list) {
    Node *first = GetHead(list);
    Remove(first);
    return first;
}

bool IsListEmpty(const List *list) { return list->lh_HeadNode.ln_Succ == &list->lh_TailNode; }
Node *GetHead(const List *list) { return IsListEmpty(list) ? nullptr : list->lh_HeadNode.ln_Succ; }
Node *GetTail(const List *list) { return IsListEmpty(list) ? nullptr : list->lh_TailNode.ln_Pred; }

// The sentinels are the only nodes whose outer link is null.
Node *GetSucc(const Node *node) {
    Node *succ = node ? node->ln_Succ : nullptr;
    return succ && succ->ln_Succ ? succ : nullptr;
}
Node *GetPred(const Node *node) {
    Node *pred = node ? node->ln_Pred : nullptr;
    return pred && pred->ln_Pred ? pred : nullptr;
}

// --- memory blocks ------------------------------------------------------------

static AllocFailHook g_allocFail = nullptr;

void SetAllocFailHook(AllocFailHook hook) { g_allocFail = hook; }

namespace {

// A project's entries are thousands of blocks of two kilobytes, and each
// page the heap grows by costs a page fault at its first touch. Taking the
// new pages in whole runs, as the heap grows, costs the system less per
// page; where the system cannot, the pages simply fault one by one.
char *g_populated = nullptr;

void PopulateHeapGrowth() {
    char *end = static_cast<char *>(::sbrk(0));
    if (!g_populated || end < g_populated) {
        g_populated = end;
        return;
    }
    if (end == g_populated) return;
#ifdef MADV_POPULATE_WRITE
    ::madvise(g_populated, std::size_t(end - g_populated), MADV_POPULATE_WRITE);
#endif
    g_populated = end;
}

}  // namespace

void *AllocVec(std::size_t size) {
    if (g_allocFail && g_allocFail(size)) return nullptr;
    void *block = std::malloc(size ? size : 1);
    PopulateHeapGrowth();
    return block;
}

void *AllocVecClear(std::size_t size) {
    if (g_allocFail && g_allocFail(size)) return nullptr;
    return std::calloc(1, size ? size : 1);
}

void FreeVec(void *block) { std::free(block); }

// --- signals --------------------------------------------------------------------

static std::atomic<ULONG> g_pending{0};
static ULONG g_allocated = 0xFFFFu;  // the low bits belong to the system
static WaitPump g_pump = nullptr;

// One pipe carries both the SIGINT handler's break ('C') and the wake-up of a
// Wait that sleeps in poll() while another thread signals ('W').
static int g_pipe[2] = {-1, -1};
static std::atomic<bool> g_sleeping{false};
static bool g_handlerInstalled = false;

static bool EnsurePipe() {
    if (g_pipe[0] >= 0) return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return false;
    }
    return true;
}

BYTE AllocSignal(BYTE wanted) {
    int bit = -1;
    if (wanted >= 0) {
        if (wanted < 32 && !(g_allocated & (1u << wanted))) bit = wanted;
    } else {
        for (int b = 31; b >= 16 && bit < 0; --b)
            if (!(g_allocated & (1u << b))) bit = b;
    }
    if (bit < 0) return -1;
    g_allocated |= 1u << bit;
    g_pending.fetch_and(~(1u << bit));
    return BYTE(bit);
}

void FreeSignal(BYTE bit) {
    if (bit < 16 || bit > 31) return;
    g_allocated &= ~(1u << bit);
    g_pending.fetch_and(~(1u << bit));
}

void Signal(ULONG signals) {
    g_pending.fetch_or(signals);
    if (g_sleeping.load() && g_pipe[1] >= 0) {
        char w = 'W';
        if (::write(g_pipe[1], &w, 1) < 0) {
            // A full pipe already wakes the sleeper.
        }
    }
}

ULONG SetSignal(ULONG newSignals, ULONG mask) {
    ULONG old = g_pending.load();
    while (!g_pending.compare_exchange_weak(old, (old & ~mask) | (newSignals & mask))) {
    }
    return old;
}

ULONG PendingSignals() { return g_pending.load(); }

void SetWaitPump(WaitPump pump) { g_pump = pump; }

void DrainBreakPipe() {
    if (g_pipe[0] < 0) return;
    char bytes[64];
    for (;;) {
        ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        if (std::memchr(bytes, 'C', std::size_t(n))) g_pending.fetch_or(SIGBREAKF_CTRL_C);
    }
}

static ULONG TakeSignals(ULONG mask) {
    ULONG got = g_pending.fetch_and(~mask) & mask;
    return got;
}

ULONG Wait(ULONG mask) {
    // Nothing can ever satisfy an empty mask; waiting on it would hang.
    if (mask == 0) return 0;
    for (;;) {
        DrainBreakPipe();
        if (ULONG got = TakeSignals(mask)) return got;
        if (g_pump) {
            g_pump(mask);
            continue;
        }
        if (!EnsurePipe()) return TakeSignals(mask);
        g_sleeping.store(true);
        if (!(g_pending.load() & mask)) {
            struct pollfd p = {g_pipe[0], POLLIN, 0};
            ::poll(&p, 1, -1);
        }
        g_sleeping.store(false);
    }
}

static void OnInterrupt(int) {
    int saved = errno;
    char c = 'C';
    if (::write(g_pipe[1], &c, 1) < 0) {
        // The pipe is full of breaks already.
    }
    errno = saved;
}

void InstallBreakHandler() {
    if (g_handlerInstalled || !EnsurePipe()) return;
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    if (::sigaction(SIGINT, &sa, nullptr) == 0) g_handlerInstalled = true;
}

int BreakPipeFd() {
    EnsurePipe();
    return g_pipe[0];
}
