#pragma once

// What both host benchmarks play, so that their rows compare: one bass line
// (12 notes with legato overlaps, 3.5 s at 48 kHz) and the instrument's two
// sounds, set through its parameters as a host would; and their table.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace benchphrase
{

constexpr double kRate = 48000.0;
constexpr double kPhraseSeconds = 3.5;

struct NoteEvent
{
    int sample;
    int pitch;
    int velocity; // 0 for a note-off
};

// Twelve notes of deep bass; every third overlaps the next (legato glide).
// In time order (a note-off and the next note-on at one sample keep the
// order they are written in).
inline std::vector<NoteEvent> bassLine()
{
    const int notes[] = { 33, 36, 31, 33, 28, 40, 29, 31, 33, 45, 38, 26 };
    std::vector<NoteEvent> events;
    const double step = 0.27;
    for (int i = 0; i < 12; ++i)
    {
        const double on = 0.05 + i * step;
        const double length = i % 3 == 2 ? step * 1.4 : step * 0.8;
        events.push_back ({ (int) (on * kRate), notes[i], 90 + (i * 11) % 37 });
        events.push_back ({ (int) (std::min (on + length, kPhraseSeconds - 0.05) * kRate), notes[i], 0 });
    }
    std::stable_sort (events.begin(), events.end(), [] (const NoteEvent& a, const NoteEvent& b) { return a.sample < b.sample; });
    return events;
}

// The two sounds: "voice only" switches every effect off; "full chain"
// switches every effect on at its default level and mix, with Hall reverb,
// the "Full" performance mode and the CPU saver off.
inline const char* const kEffectSwitches[] = { "chorus", "upperWidthFx", "dimension", "delayEnabled", "reverb", "sparkleGlowEnabled" };
inline const char* const kEffectLevelsAtDefault[] = { "chorusAmount", "chorusMix", "upperWidthFxAmount", "upperWidthFxMix",
                                                      "dimensionAmount", "dimensionMix", "delayFeedback", "delayMix",
                                                      "reverbAmount", "reverbMix", "sparkleAmount", "sparkleMix",
                                                      "glowAmount", "glowMix" };
struct ChoiceSetting
{
    const char* id;
    const char* text;
};
inline const ChoiceSetting kFullChainChoices[] = { { "reverbType", "Hall" }, { "performanceMode", "Full" } };
inline const char* const kFullChainOff[] = { "cpuSaver" };

// Prints the real-time factor table: a row per target, a column per block pattern.
struct TableRow
{
    std::string name;
    std::vector<double> bestSeconds; // per column, for the whole phrase
};

inline void printRealTimeTable (const char* measured, int rounds, const std::vector<std::string>& columns,
                                const std::vector<TableRow>& rows)
{
    std::printf ("\nReal-time factor (higher is better), %.1f s bass line at 48 kHz, %sbest of %d interleaved rounds:\n\n| target |",
                 kPhraseSeconds, measured, rounds);
    for (const auto& c : columns)
        std::printf (" %s |", c.c_str());
    std::printf ("\n|---|");
    for (size_t c = 0; c < columns.size(); ++c)
        std::printf ("---|");
    std::printf ("\n");
    for (const auto& row : rows)
    {
        std::printf ("| %s |", row.name.c_str());
        for (double s : row.bestSeconds)
            std::printf (" %.0f |", kPhraseSeconds / s);
        std::printf ("\n");
    }
}

} // namespace benchphrase
