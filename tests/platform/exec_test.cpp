/*
 * Exercises linked lists, memory blocks with forced allocation failures, and signals a thread can
 * sleep on. The signal tests share process-wide state, namely allocated numbers, pending bits, the
 * break handler and the wait pump, so they clear or free the bits they used before they end. Wait
 * is woken in turn by bits already pending, by a second thread, by a real SIGINT and from inside
 * the pump.
 */
#include "platform/exec.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Walks forward for the result and backward as a check; prepending in the backward walk restores
// the order, so a broken link in either direction shows as a mismatch.
std::string Names(const List &list) {
    std::string s;
    for (Node *n = GetHead(&list); n; n = GetSucc(n)) s += n->ln_Name;
    std::string back;
    for (Node *n = GetTail(&list); n; n = GetPred(n)) back.insert(0, n->ln_Name);
    EXPECT_EQ(s, back) << "forward and backward links disagree";
    return s;
}

}  // namespace

TEST(Lists, LinkAndUnlinkNodes) {
    List list;
    NewList(&list);
    EXPECT_TRUE(IsListEmpty(&list));
    EXPECT_EQ(GetHead(&list), nullptr);
    EXPECT_EQ(GetTail(&list), nullptr);
    EXPECT_EQ(RemHead(&list), nullptr);

    char na[] = "a", nb[] = "b", nc[] = "c", nd[] = "d";
    Node a, b, c, d;
    a.ln_Name = na;
    b.ln_Name = nb;
    c.ln_Name = nc;
    d.ln_Name = nd;
    AddTail(&list, &b);
    AddHead(&list, &a);
    AddTail(&list, &d);
    Insert(&list, &c, &b);
    EXPECT_EQ(Names(list), "abcd");
    EXPECT_EQ(GetPred(&a), nullptr);
    EXPECT_EQ(GetSucc(&d), nullptr);

    Remove(&c);
    EXPECT_EQ(c.ln_Succ, nullptr);
    EXPECT_EQ(c.ln_Pred, nullptr);
    Remove(&c);  // a second time does nothing
    EXPECT_EQ(Names(list), "abd");
    // A null predecessor puts the node at the head.
    Insert(&list, &c, nullptr);
    EXPECT_EQ(Names(list), "cabd");
    EXPECT_EQ(RemHead(&list), &c);
    Remove(&d);
    Remove(&a);
    EXPECT_EQ(Names(list), "b");
    Remove(&b);
    EXPECT_TRUE(IsListEmpty(&list));
}

TEST(Memory, BlocksAndTheFailureHook) {
    auto *p = static_cast<unsigned char *>(AllocVecClear(64));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
    FreeVec(p);
    FreeVec(nullptr);
    SetAllocFailHook([](std::size_t size) { return size > 100; });
    EXPECT_EQ(AllocVec(101), nullptr);
    EXPECT_EQ(AllocVecClear(1000), nullptr);
    void *small = AllocVec(100);
    EXPECT_NE(small, nullptr);
    FreeVec(small);
    // The hook stays in force until it is replaced, so it has to go before 1000 bytes can succeed
    // again.
    SetAllocFailHook(nullptr);
    void *big = AllocVec(1000);
    EXPECT_NE(big, nullptr);
    FreeVec(big);
}

TEST(Signals, AllocateSignalAndWait) {
    BYTE a = AllocSignal(-1), b = AllocSignal(-1);
    ASSERT_GE(a, 16);
    ASSERT_GE(b, 16);
    EXPECT_NE(a, b);
    EXPECT_EQ(AllocSignal(a), -1);  // taken
    EXPECT_EQ(AllocSignal(3), -1);  // reserved
    ULONG fa = 1u << a, fb = 1u << b;

    Signal(fa | fb);
    EXPECT_EQ(PendingSignals() & (fa | fb), fa | fb);
    EXPECT_EQ(Wait(fa), fa);  // takes only the masked signals
    EXPECT_EQ(PendingSignals() & (fa | fb), fb);
    // SetSignal returns the bits as they were before it clears those in the mask, hence fb here
    // and 0 on the next line.
    EXPECT_EQ(SetSignal(0, fb) & fb, fb);
    EXPECT_EQ(PendingSignals() & fb, 0u);
    EXPECT_EQ(Wait(0), 0u);  // nothing could ever come

    // Another thread's signal wakes a sleeping Wait.
    std::thread other([fb] {
        // Gives the main thread time to fall asleep; an earlier signal would stay pending and Wait
        // would still return it.
        usleep(50 * 1000);
        Signal(fb);
    });
    EXPECT_EQ(Wait(fa | fb), fb);
    other.join();

    FreeSignal(a);
    FreeSignal(b);
    EXPECT_EQ(AllocSignal(a), a);
    FreeSignal(a);
}

TEST(Signals, CtrlCReachesWait) {
    InstallBreakHandler();
    InstallBreakHandler();
    SetSignal(0, SIGBREAKF_CTRL_C);
    std::thread other([] {
        usleep(50 * 1000);
        kill(getpid(), SIGINT);
    });
    EXPECT_EQ(Wait(SIGBREAKF_CTRL_C), SIGBREAKF_CTRL_C);
    other.join();
    EXPECT_EQ(PendingSignals() & SIGBREAKF_CTRL_C, 0u);

    // An event loop watches the pipe and drains it itself.
    kill(getpid(), SIGINT);
    char peek;
    // Reading zero bytes shows the descriptor is usable without taking what DrainBreakPipe has to
    // turn into a pending bit.
    EXPECT_EQ(read(BreakPipeFd(), &peek, 0), 0);
    DrainBreakPipe();
    EXPECT_EQ(PendingSignals() & SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C);
    SetSignal(0, SIGBREAKF_CTRL_C);
}

namespace {
int g_pumpRuns = 0;
ULONG g_pumpSignal = 0;
void Pump(ULONG mask) {
    EXPECT_NE(mask & g_pumpSignal, 0u);
    // The first two runs bring no signal, so Wait has to call the pump again; the third run ends
    // the wait.
    if (++g_pumpRuns == 3) Signal(g_pumpSignal);
}
}  // namespace

TEST(Signals, WaitRunsThePumpUntilASignalArrives) {
    BYTE s = AllocSignal(-1);
    ASSERT_GE(s, 16);
    g_pumpSignal = 1u << s;
    g_pumpRuns = 0;
    SetWaitPump(Pump);
    EXPECT_EQ(Wait(g_pumpSignal | SIGBREAKF_CTRL_C), g_pumpSignal);
    SetWaitPump(nullptr);
    EXPECT_EQ(g_pumpRuns, 3);
    FreeSignal(s);
}
