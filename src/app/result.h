// What a reader or writer of a file (or the store, about a name it was
// given) hands back to its caller: whether the work was done, why not, and
// the messages for the user in the order they arose. The readers and writers
// never show anything themselves: the window shows the messages in its
// requesters (ShowResult), the command-line tool prints them on standard
// error. A question they need answered on the way (may an existing file be
// replaced, may a source be read in the compiler's syntax) is asked through
// the policy the caller passes in.
#pragma once

#include "platform/types.h"

#include <functional>
#include <string>
#include <vector>

class FileResult {
  public:
    enum Status : UBYTE {
        Done,       // the work was done (its messages may still tell something)
        Failed,     // it could not be done; the messages say why
        Cancelled,  // the user or the caller's policy said no; nothing was done
    };

    // A result starts as a failure without a message; the work says when it is done.
    FileResult() = default;

    explicit operator bool() const { return status == Done; }
    bool cancelled() const { return status == Cancelled; }
    // Memory ran out on the way.
    bool outOfMemory() const;

    // Adds a message: a built-in text (a printf format; numbers for "%ld"
    // passed as long) with its arguments, made into a text the way the
    // requester makes its body (cut at 1023 characters).
    void say(const char *format, ...) noexcept;
    // Ends the work as failed for the DOS error `code` (0 when none applies).
    void fail(LONG code) noexcept {
        status = Failed;
        if (code) this->code = code;
    }
    // The user or the policy said no; `code` tells the caller why
    // (ERROR_OBJECT_EXISTS: the policy refuses to replace a file).
    void cancel(LONG code = 0) noexcept {
        status = Cancelled;
        this->code = code;
    }
    // The work is over: done when `ok`, otherwise it stays failed or cancelled.
    FileResult &finish(bool ok) noexcept {
        if (ok)
            status = Done;
        else if (status == Done)
            status = Failed;
        return *this;
    }
    // The file the work was about; the line of it where one is known.
    void setFile(const char *name) noexcept;
    void setLine(long number) noexcept { line = number; }
    // The messages of `other` after these; its status, code, file and line
    // where it ended in failure or was cancelled.
    void take(FileResult &&other) noexcept;

    Status status = Failed;
    LONG code = 0;  // the DOS error that ended it, 0 for none
    std::string file;
    long line = 0;
    std::vector<std::string> messages;
};

// How a reader or writer gets past a question: an existing file under a name
// the project composed (a name the user chose asks nothing), and a .cd or
// .ct that the default syntax cannot read.
struct FilePolicy {
    enum Overwrite : UBYTE {
        Refuse,   // write nothing; the result is cancelled with ERROR_OBJECT_EXISTS
        Replace,  // replace it
        Ask,      // ask through `ask`
    } overwrite = Refuse;
    // Asks the user: the question's text and its "|"-separated buttons; the
    // answer is the number of the button as the requester gives it (1, 2,
    // ... from the left, 0 for the last). Without it nothing is asked: an
    // existing file is refused and a source the default syntax cannot read
    // is refused with a message that names the other syntax.
    std::function<ULONG(const char *question, const char *buttons)> ask;
};

// The window's answers: every question is asked in a requester.
FilePolicy AskWithRequester();

// Shows the messages of a result one by one in the information requester
// with its one "_Ok" button, as the readers and writers have always told the
// user; a failure that carries no message (its text had no memory) shows
// the DOS error. Returns whether the work was done.
bool ShowResult(const FileResult &result);
