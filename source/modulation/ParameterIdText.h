#pragma once

namespace durovar
{

// A parameter ID assembled at compile time from pieces ("lfo" + 2 + "Rate"),
// so that the audio thread can look parameters up by ID without building strings.
struct ParameterIdText
{
    static constexpr int capacity = 32;

    char text[capacity] {};
    int length = 0;

    constexpr ParameterIdText& append (const char* piece) noexcept
    {
        while (piece != nullptr && *piece != 0 && length < capacity - 1)
            text[length++] = *piece++;
        text[length] = 0;
        return *this;
    }

    constexpr ParameterIdText& appendNumber (int number) noexcept
    {
        char digits[12] {};
        int count = 0;
        unsigned value = number < 0 ? 0u : (unsigned) number;
        do
        {
            digits[count++] = (char) ('0' + (int) (value % 10u));
            value /= 10u;
        } while (value != 0u && count < 11);

        while (count > 0 && length < capacity - 1)
            text[length++] = digits[--count];
        text[length] = 0;
        return *this;
    }

    constexpr const char* c_str() const noexcept { return text; }
};

constexpr ParameterIdText makeParameterId (const char* prefix, const char* suffix) noexcept
{
    ParameterIdText id;
    id.append (prefix).append (suffix);
    return id;
}

constexpr ParameterIdText makeParameterId (const char* prefix, int number, const char* suffix) noexcept
{
    ParameterIdText id;
    id.append (prefix).appendNumber (number).append (suffix);
    return id;
}

} // namespace durovar
