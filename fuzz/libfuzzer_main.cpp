// One libFuzzer program per target; TW_FUZZ_TARGET names the target's body.
#include "targets/fuzz_targets.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The readers' debug lines and the console messages go to standard
    // output; libFuzzer and the sanitizers report on standard error.
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        std::fflush(stdout);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return tw::fuzz::TW_FUZZ_TARGET(data, size);
}
