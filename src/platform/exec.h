// Our stand-in for the Exec services: doubly linked lists with sentinels,
// memory blocks, and signals with Wait. The break signal is raised by SIGINT
// through a self-pipe, so Ctrl-C in a shell reaches the program's wait loops
// exactly like the platform's break signal.
#pragma once

#include "platform/types.h"

// --- lists ------------------------------------------------------------------
struct Node {
    Node *ln_Succ = nullptr;
    Node *ln_Pred = nullptr;
    UBYTE ln_Type = 0;
    BYTE ln_Pri = 0;
    char *ln_Name = nullptr;
};

// A list header with two sentinel nodes: head.ln_Succ is the first node,
// tail.ln_Pred the last; an empty list links the sentinels to each other.
struct List {
    Node lh_HeadNode;
    Node lh_TailNode;
    UBYTE lh_Type = 0;
};

void NewList(List *list);
void AddTail(List *list, Node *node);
void AddHead(List *list, Node *node);
void Insert(List *list, Node *node, Node *pred);  // after pred (null: at the head)
void Remove(Node *node);                          // unlink; the node's links are cleared
Node *RemHead(List *list);
bool IsListEmpty(const List *list);
Node *GetHead(const List *list);  // null when empty
Node *GetTail(const List *list);
Node *GetSucc(const Node *node);  // null after the last node
Node *GetPred(const Node *node);  // null before the first node

// --- memory blocks ------------------------------------------------------------
// One block per allocation, not cleared (AllocVecClear clears it). Null when
// no memory is left. Tests can make allocations fail through the hook.
void *AllocVec(std::size_t size);
void *AllocVecClear(std::size_t size);
void FreeVec(void *block);
// The hook is asked before each allocation; returning true makes it fail.
using AllocFailHook = bool (*)(std::size_t size);
void SetAllocFailHook(AllocFailHook hook);

// --- signals --------------------------------------------------------------------
enum : ULONG {
    SIGBREAKB_CTRL_C = 12,
    SIGBREAKF_CTRL_C = 1u << 12,
};

// Signal bits 16..31 are handed out by AllocSignal; bits below are reserved.
// Returns the bit number or -1 when none is free.
BYTE AllocSignal(BYTE wanted = -1);
void FreeSignal(BYTE bit);

void Signal(ULONG signals);                     // set pending signals
ULONG SetSignal(ULONG newSignals, ULONG mask);  // returns the old pending set
ULONG PendingSignals();
// Waits until at least one signal of `mask` is pending, clears those and
// returns them. While it waits the installed event pump runs (the window
// toolkit's event loop); without one it sleeps on the break pipe.
ULONG Wait(ULONG mask);

// The window toolkit installs a pump that processes its events until one of
// the masked signals is pending (it must return then).
using WaitPump = void (*)(ULONG mask);
void SetWaitPump(WaitPump pump);

// Installs the SIGINT handler that raises SIGBREAKF_CTRL_C. Safe to call more
// than once. The pipe's read end lets an event loop watch for it; after it
// became readable, DrainBreakPipe() moves the break into the pending signals.
void InstallBreakHandler();
int BreakPipeFd();
void DrainBreakPipe();
