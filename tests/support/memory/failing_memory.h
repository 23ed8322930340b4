// Memory that runs out on purpose, to see what the code does then: while a
// FailingAllocation lives, one allocation fails, the nth (counted from its
// start) of the store's blocks (AllocVec) and of operator new together, of
// those at least `minSize` bytes large. AllocVec then gives null and
// operator new throws std::bad_alloc, as they do without memory; every
// other allocation succeeds. A test binary that uses it runs on the
// operator new of failing_memory.cpp, which is malloc otherwise (the build
// compiles it into the test binaries that need it, and only into those).
#pragma once

#include <cstddef>

namespace tw::test {

class FailingAllocation {
  public:
    explicit FailingAllocation(long nth, std::size_t minSize = 0);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation &) = delete;
    FailingAllocation &operator=(const FailingAllocation &) = delete;
    // Whether the nth allocation came (and failed).
    bool failed() const;

    // While one lives, nothing fails and nothing is counted: for what a
    // test itself allocates in the middle (a scripted requester's record).
    class Pause {
      public:
        Pause();
        ~Pause();
        Pause(const Pause &) = delete;
        Pause &operator=(const Pause &) = delete;
    };
};

}  // namespace tw::test
