#pragma once

#include <cstring>
#include <type_traits>

namespace durovar
{

// Remembers the bytes of the record a block's constants were last derived
// from, so that they are derived again only when it changes. Equal bytes mean
// equal values (a NaN included); a value written with other bytes (-0 for 0)
// only costs one derivation more.
template <typename Record>
class SameInputs
{
    static_assert (std::is_trivially_copyable_v<Record>, "compared and kept by its bytes");

public:
    SameInputs() = default;

    // Starts out remembering `initial`, as if checked with it once.
    explicit SameInputs (const Record& initial) noexcept : last (initial), valid (true) {}

    // True when `now` has the bytes of the record remembered last; otherwise
    // remembers `now` and returns false.
    bool check (const Record& now) noexcept
    {
        if (valid && std::memcmp (&last, &now, sizeof (Record)) == 0)
            return true;
        std::memcpy (&last, &now, sizeof (Record));
        valid = true;
        return false;
    }

    // The same for a caller that knows `now` has the bytes it gave the last
    // check (knownSame): true without comparing while a record is remembered.
    bool check (const Record& now, bool knownSame) noexcept
    {
        return (knownSame && valid) || check (now);
    }

    // The next check says false, whatever it is given.
    void forget() noexcept { valid = false; }

private:
    Record last {};
    bool valid = false;
};

} // namespace durovar
