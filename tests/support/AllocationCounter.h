#pragma once

#include <functional>

namespace durovar::test
{
// The number of allocations (global operator new, any thread) made while
// `work` runs. A program that links the test support library gets a global
// operator new that counts only while such a count is under way.
int allocationsDuring (const std::function<void()>& work);
} // namespace durovar::test
