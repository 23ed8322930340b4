// The result of a file's work and how the window shows it.

#include "app/result.h"

#include "app/requester.h"
#include "app/textlookup.h"
#include "platform/dos.h"

#include <cstdarg>
#include <cstdio>
#include <new>

namespace {

// As long as a requester's body can be.
constexpr std::size_t MESSAGE_BUFFER = 1024;

}  // namespace

bool FileResult::outOfMemory() const { return status != Done && code == ERROR_NO_FREE_STORE; }

// A message, or the name of a file, that finds no memory is left out: the
// work's own outcome must not change for want of room to tell it, and a
// failure without its message still shows its DOS error (ShowResult).
void FileResult::say(const char *format, ...) noexcept {
    char text[MESSAGE_BUFFER];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    try {
        messages.emplace_back(text);
    } catch (const std::bad_alloc &) {
    }
}

void FileResult::setFile(const char *name) noexcept {
    try {
        file = name ? name : "";
    } catch (const std::bad_alloc &) {
        file.clear();
    }
}

void FileResult::take(FileResult &&other) noexcept {
    for (std::string &m : other.messages) {
        try {
            messages.push_back(std::move(m));
        } catch (const std::bad_alloc &) {
        }
    }
    if (other.status == Done) return;
    status = other.status;
    code = other.code;
    if (!other.file.empty()) file.swap(other.file);
    line = other.line;
}

FilePolicy AskWithRequester() {
    FilePolicy policy;
    policy.overwrite = FilePolicy::Ask;
    policy.ask = [](const char *question, const char *buttons) {
        return DisplayRequester(REQ_KIND_QUESTION, "%s", buttons, question);
    };
    return policy;
}

bool ShowResult(const FileResult &result) {
    for (const std::string &message : result.messages)
        DisplayRequester(REQ_KIND_INFO, "%s", TX(STR_TX_Ok), message.c_str());
    if (result.status == FileResult::Failed && result.messages.empty() && result.code)
        DisplayRequester(REQ_KIND_INFO, "%s", TX(STR_TX_Ok), baueErrorStr(result.code));
    return bool(result);
}
