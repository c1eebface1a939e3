// The processor's own stages and host-facing behaviour, with known signals.

#include "engine/EngineSettings.h"
#include "processor/FlushDenormals.h"
#include "processor/OutputStages.h"
#include "support/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace durovar;

namespace
{
// Samples are computed in double and rounded to float, so the reference and the stage see the same
// input bits.
std::vector<float> sine (float frequency, double rate, int n, float amplitude)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate);
    return x;
}

// Straightforward double-checked reference of the tone stage for one channel.
std::vector<float> toneReference (const std::vector<float>& in, double rate, float dyn, float dens, float spr)
{
    // The three controls are curved by powers of 0.55 and 0.62. f is the split frequency in Hz: 72
    // at zero controls, 190 at full. a is the one-pole coefficient; at 48 kHz and f = 72 it is
    // about 0.0094.
    const double d = std::pow (dyn, 0.55), w = std::pow (dens, 0.62), s = std::pow (spr, 0.62);
    const double f = 72 + 72 * s + 46 * w;
    const double a = 1 - std::exp (-2 * juce::MathConstants<double>::pi * f / rate);
    // low scales the band below f and high scales the band above it. k is the tanh drive and m the
    // share of saturation added. g is the overall gain. At zero controls: low 0.46, high 0.92, k
    // 1, m 0.04, g 0.74.
    const double low = 0.46 + 0.82 * w + 0.68 * s;
    const double high = juce::jlimit (0.46, 1.18, 0.92 + 0.12 * d - 0.3 * s + 0.06 * w);
    const double k = 1 + 3.4 * d, m = 0.04 + 0.42 * d;
    const double g = juce::jlimit (0.54, 1.18, 0.74 + 0.12 * d + 0.16 * w + 0.1 * s);
    double lp = 0;
    std::vector<float> out;
    for (float x : in)
    {
        // lp is the one-pole low band carried from sample to sample, and x - lp is the high band.
        // tanh (k x) / tanh (k) - x is zero at x = 0 and x = 1, so saturation only bends values in
        // between and beyond.
        lp += (x - lp) * a;
        out.push_back ((float) juce::jlimit (-1.6, 1.6, g * ((x - lp) * high + lp * low + (std::tanh (k * x) / std::tanh (k) - x) * m)));
    }
    return out;
}
} // namespace

// The 60 Hz tone lies mostly below the split and the 2000 Hz tone mostly above it, so both bands
// are tested. Amplitude 1.4 drives past 1, where saturation is strongest. The 2e-4 tolerance
// covers float against double.
TEST (ToneStage, FollowsItsFormulaOnBothChannelStates)
{
    struct Case { float dyn, dens, spr, amplitude; };
    for (const auto& c : { Case { 0.58f, 0.66f, 0.72f, 0.5f }, Case { 0.0f, 0.0f, 0.0f, 0.9f }, Case { 1.0f, 1.0f, 1.0f, 1.4f } })
    {
        auto left = sine (60.0f, 48000.0, 4800, c.amplitude);
        auto right = sine (2000.0f, 48000.0, 4800, c.amplitude);
        const auto expectedLeft = toneReference (left, 48000.0, c.dyn, c.dens, c.spr);
        const auto expectedRight = toneReference (right, 48000.0, c.dyn, c.dens, c.spr);

        ToneStage stage;
        float* channels[] = { left.data(), right.data() };
        // Both channels go through one call, so each must keep its own filter state and still
        // match its own single-channel reference.
        stage.process (channels, 2, 4800, 48000.0, c.dyn, c.dens, c.spr);
        for (int i = 0; i < 4800; i += 7)
        {
            ASSERT_NEAR (left[(size_t) i], expectedLeft[(size_t) i], 2.0e-4f) << i;
            ASSERT_NEAR (right[(size_t) i], expectedRight[(size_t) i], 2.0e-4f) << i;
        }
    }
}

// A constant 7.5 at full controls drives the output past the limit, and the clamp must still hold
// it to 1.6.
TEST (ToneStage, OutputNeverLeavesItsClamp)
{
    std::vector<float> x (512, 7.5f);
    float* channels[] = { x.data() };
    ToneStage stage;
    stage.process (channels, 1, 512, 44100.0, 1.0f, 1.0f, 1.0f);
    for (float v : x)
        ASSERT_LE (std::abs (v), 1.6f);
}

TEST (BassMonoStage, LowBandBecomesMonoAndMostlyDry)
{
    const int n = 48000;
    // For these inputs the weight is 0.86 + 0.12 * 0.44, about 0.9128. Zero inputs give the floor
    // of 0.86; all ones give 0.96.
    const float w = BassMonoStage::weightFor (0.12f, 0.32f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR (w, 0.86f + 0.12f * 0.44f, 1.0e-6f);
    EXPECT_FLOAT_EQ (BassMonoStage::weightFor (1.0f, 1.0f, 1.0f, 1.0f, 1.0f), 0.96f);
    EXPECT_FLOAT_EQ (BassMonoStage::weightFor (0, 0, 0, 0, 0), 0.86f);

    // Wet signal: an anti-phase (fully side) pair at the given frequency; dry: silence.
    const auto sideAfterStage = [&] (float frequency)
    {
        // Right is the negation of left, so the wet pair carries only side signal and dry is
        // silent. Only the second half is measured, which leaves out filter settling. The result
        // is the remaining side as a fraction of the 0.4 amplitude.
        auto x = sine (frequency, 48000.0, n, 0.4f);
        std::vector<float> left (x), right (n), dry (n, 0.0f);
        for (int i = 0; i < n; ++i)
            right[(size_t) i] = -x[(size_t) i];
        BassMonoStage stage;
        stage.process (dry.data(), left.data(), right.data(), n, 48000.0, w);
        float side = 0.0f;
        for (int i = n / 2; i < n; ++i)
            side = std::max (side, std::abs (left[(size_t) i] - right[(size_t) i]) * 0.5f);
        return side / 0.4f;
    };
    // Less than 12% of the side survives at 15 Hz and less than 30% at 40 Hz, while more than 98%
    // survives at 3 kHz.
    EXPECT_LT (sideAfterStage (15.0f), 0.12f); // deep lows: mono
    EXPECT_LT (sideAfterStage (40.0f), 0.3f);
    EXPECT_GT (sideAfterStage (3000.0f), 0.98f); // highs keep their width

    // The dry mid low band replaces the wet one (weight w).
    auto low = sine (15.0f, 48000.0, n, 0.4f);
    // Here the wet pair is silent and the 15 Hz tone is passed in as both dry channels. The output
    // should carry about w times the tone: 0.4 * 0.9128 is about 0.365, checked within 0.04.
    std::vector<float> left (n, 0.0f), right (n, 0.0f);
    std::vector<float> dryMid (n);
    BassMonoStage::takeDryMid (low.data(), low.data(), dryMid.data(), n);
    BassMonoStage stage;
    stage.process (dryMid.data(), left.data(), right.data(), n, 48000.0, w);
    float peak = 0.0f;
    for (int i = n / 2; i < n; ++i)
    {
        peak = std::max (peak, std::abs (left[(size_t) i]));
        // With silent wet input, only the shared dry band reaches the outputs, so the two sides
        // must be bit-equal.
        ASSERT_EQ (left[(size_t) i], right[(size_t) i]);
    }
    EXPECT_NEAR (peak, 0.4f * w, 0.04f);
}

// The stages work in chunks with their recurrences apart from their outputs:
// how a run is cut into blocks, and one channel against a pair, must not
// change a bit.
TEST (OutputStages, SameBitsWhateverTheBlockSplitOrChannelCount)
{
    // 700 samples are cut into chunks of 1, 127 and 129 samples and other sizes, so chunk edges
    // fall at many offsets from any internal grouping.
    const int n = 700;
    const auto input = sine (55.0f, 48000.0, n, 0.9f);
    auto other = sine (3100.0f, 48000.0, n, 0.7f);
    for (int i = 0; i < n; ++i)
        other[(size_t) i] += input[(size_t) i];

    // One stage object runs over consecutive slices of the same buffers, so its state carries from
    // call to call. With pair false only the left channel is processed.
    const auto tone = [&] (std::vector<int> splits, bool pair)
    {
        std::vector<float> left (input), right (other);
        ToneStage stage;
        int at = 0;
        for (int length : splits)
        {
            float* channels[] = { left.data() + at, right.data() + at };
            stage.process (channels, pair ? 2 : 1, length, 48000.0, 0.7f, 0.4f, 0.9f);
            at += length;
        }
        return std::make_pair (left, right);
    };
    const auto whole = tone ({ n }, true);
    for (const auto& splits : { std::vector<int> { 1, 127, 129, 443 }, std::vector<int> { 256, 256, 188 } })
        EXPECT_EQ (tone (splits, true), whole);
    // Left processed alone must equal left processed with right, bit for bit, so the channels
    // cannot influence each other.
    EXPECT_EQ (tone ({ 300, 400 }, false).first, whole.first);

    // Passing nullptr for right processes a mono bus.
    const auto bassMono = [&] (std::vector<int> splits, bool stereo)
    {
        std::vector<float> left (other), right (other), dry (input);
        BassMonoStage stage;
        int at = 0;
        for (int length : splits)
        {
            stage.process (dry.data() + at, left.data() + at, stereo ? right.data() + at : nullptr, length, 48000.0, 0.9f);
            at += length;
        }
        return std::make_pair (left, right);
    };
    const auto wholeStereo = bassMono ({ n }, true);
    // The stage must actually change the signal, otherwise every equality below would hold
    // trivially.
    EXPECT_NE (wholeStereo.first, other);
    EXPECT_EQ (wholeStereo.first, wholeStereo.second);   // same wet on both sides: same out
    for (const auto& splits : { std::vector<int> { 1, 127, 129, 443 }, std::vector<int> { 256, 256, 188 } })
        EXPECT_EQ (bassMono (splits, true), wholeStereo);
    EXPECT_EQ (bassMono ({ 5, 695 }, false).first, wholeStereo.first);   // a mono bus: its one side
}

// The bass-mono stage scans what it writes: the same scan as scanBlock over
// its output, for values in the lane groups and in the tail, on either side.
TEST (OutputStages, BassMonoScanIsTheScanOfItsOutput)
{
    // 45 samples give two full groups of 16 plus a tail of 13. Bad values go at 3 and 20 inside
    // the groups and at 40 in the tail.
    const int n = 45; // two groups of sixteen and a tail
    const auto dry = sine (40.0f, 48000.0, n, 0.5f);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (bool stereo : { true, false })
        for (int at : { 3, 20, 40 })
            for (float bad : { 0.0f, nan, inf, -inf, 9.0f, -7.5f })
                for (bool onRight : { false, true })
                {
                    auto left = sine (300.0f, 48000.0, n, 0.4f), right = sine (700.0f, 48000.0, n, 0.3f);
                    (onRight && stereo ? right : left)[(size_t) at] = bad;
                    BassMonoStage stage;
                    const auto scan = stage.process (dry.data(), left.data(), stereo ? right.data() : nullptr, n, 48000.0, 0.9f);
                    const float* written[] = { left.data(), right.data() };
                    // The stage's own scan is compared with scanBlock over what it wrote. The
                    // right channel counts only in stereo.
                    const auto expected = scanBlock (written, stereo ? 2 : 1, n);
                    EXPECT_EQ (scan.runaway, expected.runaway) << stereo << " " << at << " " << bad << " " << onRight;
                    EXPECT_EQ (scan.peak, expected.peak) << stereo << " " << at << " " << bad << " " << onRight;
                    // Even when the bad value is 0 the scan must report signal, so the peak must
                    // exceed 0.02.
                    EXPECT_GT (scan.peak, 0.02f);
                }
}

// NaN, infinity, 8.01 and -9 must each flag a runaway, while -8 must not and sets the peak to
// exactly 8. The bound is therefore inclusive at a magnitude of 8.
TEST (OutputStages, RunawayDetectionAndLevelLaw)
{
    // 67 samples: both sets of vector lanes (17, 22) and the tail (65) see
    // the bad value, on the first channel and on the second.
    std::vector<float> x (67, 0.0f), quiet (67, 0.1f);
    for (bool second : { false, true })
    {
        float* ch[] = { second ? quiet.data() : x.data(), second ? x.data() : quiet.data() };
        // The zero and 0.1 channels alone are not a runaway.
        EXPECT_FALSE (scanBlock (ch, 2, 67).runaway);
        for (int at : { 17, 22, 65 })
        {
            for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 8.01f, -9.0f })
            {
                x[(size_t) at] = bad;
                EXPECT_TRUE (scanBlock (ch, 2, 67).runaway) << bad << " at " << at << (second ? " (second channel)" : "");
            }
            x[(size_t) at] = -8.0f;
            const auto scan = scanBlock (ch, 2, 67);
            EXPECT_FALSE (scan.runaway);
            EXPECT_EQ (scan.peak, 8.0f);
            // The bad position is reset so that the next position starts clean.
            x[(size_t) at] = 0.0f;
        }
    }

    // The peak covers every channel.
    std::vector<float> y (67, 0.0f);
    // The peak is the largest magnitude across the channels scanned. The -0.3 on the second
    // channel counts as 0.3, while a one-channel scan sees only the 0.25.
    y[66] = -0.3f;
    float* both[] = { x.data(), y.data() };
    x[3] = 0.25f;
    EXPECT_EQ (scanBlock (both, 2, 67).peak, 0.3f);
    EXPECT_EQ (scanBlock (both, 1, 67).peak, 0.25f);

    // The target is 2.4 times the block peak, capped at 1. Rising from 0 toward 0.6 gives 0.65 *
    // 0.6 = 0.39. A peak of 0 decays the level by a factor of 0.88. From 0.5 toward the cap the
    // result is 0.175 + 0.65 = 0.825.
    float level = nextOutputLevel (0.0f, 0.25f); // 2.4 * 0.25 = 0.6
    EXPECT_NEAR (level, 0.65f * 0.6f, 1.0e-6f);
    EXPECT_NEAR (nextOutputLevel (level, 0.0f), 0.88f * level, 1.0e-6f);
    EXPECT_NEAR (nextOutputLevel (0.5f, 1.0f), 0.35f * 0.5f + 0.65f, 1.0e-6f); // clamps at 1
}

TEST (OutputStages, OutputGainLaw)
{
    // The control spans -24 dB at 0 to +9 dB at 1, a 33 dB span. 0.8181818 * 33 = 27 gives +3 dB,
    // and a negative control gives exactly 0.
    EXPECT_NEAR (outputGainFromControl (0.0f), std::pow (10.0f, -24.0f / 20.0f), 1.0e-6f); // -24 dB, not silence
    EXPECT_NEAR (outputGainFromControl (0.8181818f), std::pow (10.0f, 3.0f / 20.0f), 1.0e-4f);
    EXPECT_NEAR (outputGainFromControl (1.0f), std::pow (10.0f, 9.0f / 20.0f), 1.0e-4f);
    EXPECT_EQ (outputGainFromControl (-3.0f), 0.0f);
}

// There is one program, and its name follows the current preset name. Renaming with index 5 still
// renames that one preset.
TEST (Processor, HostFacingIdentity)
{
    test::Player player;
    auto& p = player.processor();
    EXPECT_EQ (p.getName(), "Durovar Odi Dovi");
    EXPECT_EQ (p.getTailLengthSeconds(), 100.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), p.getCurrentPresetName());
    p.changeProgramName (5, "My Bass");
    EXPECT_EQ (p.getCurrentPresetName(), "My Bass");
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    EXPECT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");

    // Only mono and stereo are accepted on the single output bus; 5.1 and quadraphonic are
    // rejected.
    auto layout = p.getBusesLayout();
    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        layout.outputBuses.getReference (0) = set;
        EXPECT_TRUE (p.checkBusesLayoutSupported (layout)) << set.getDescription();
    }
    for (const auto& set : { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::quadraphonic() })
    {
        layout.outputBuses.getReference (0) = set;
        EXPECT_FALSE (p.checkBusesLayoutSupported (layout)) << set.getDescription();
    }
}

// Rates of zero, 1000, negative and NaN all fall back to 44100, while 96000 is kept as given. The
// 4096-sample block exceeds the announced 64 and must still come out finite.
TEST (Processor, BogusSampleRatesBehaveAs44100)
{
    juce::ScopedJuceInitialiser_GUI runtime;
    ZuzaduzIruAudioProcessor p;
    for (double rate : { 0.0, 1000.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        p.prepareToPlay (rate, 0);
        EXPECT_EQ (p.getCurrentSampleRate(), 44100.0) << rate;
    }
    p.prepareToPlay (96000.0, 64);
    EXPECT_EQ (p.getCurrentSampleRate(), 96000.0);

    // A block larger than announced is handled.
    juce::AudioBuffer<float> big (2, 4096);
    juce::MidiBuffer midi;
    p.processBlock (big, midi);
    EXPECT_TRUE (test::allFinite (big));
}

// The buffer is pre-filled with 0.3, so a zero peak shows that the panic block cleared it. The
// note in that block must be dropped, and the level must read 0.
TEST (Processor, PanicSilencesTheBlockAndDropsItsMidi)
{
    test::Player player (48000.0, 256);
    auto& p = player.processor();
    p.requestPanic();

    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.3f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    p.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (test::peakOf (buffer), 0.0f);
    EXPECT_EQ (p.getOutputLevel(), 0.0f);

    // The request is served once: the next block runs normally, and plays
    // the note it brings.
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    // The buffer is cleared, so any sound in it must come from the new note.
    buffer.clear();
    p.processBlock (buffer, midi);
    EXPECT_TRUE (test::allFinite (buffer));
    EXPECT_GT (test::peakOf (buffer), 1.0e-3f);
}

TEST (Processor, MonoAndStereoBusesRender)
{
    for (int channels : { 1, 2 })
    {
        // Each bus width renders one note. The bound of 8 matches the runaway limit of the output
        // scan.
        test::Player player (44100.0, 128, channels);
        player.note (0.0, 0.5, 36);
        const auto audio = player.render (1.0);
        EXPECT_EQ (audio.getNumChannels(), channels);
        EXPECT_TRUE (test::allFinite (audio));
        EXPECT_LE (test::peakOf (audio), 8.0f);
    }
}

#if defined(__SSE2__) || defined(_M_X64)
// Inside the scope denormals read and come out as zero, whatever mode the
// thread was in (neither flush bit, one of them, both); after it the thread
// has its own mode back.
TEST (FlushDenormals, FlushesInsideAndGivesTheThreadItsModeBack)
{
    // The thread's MXCSR value is saved so it can be restored after all modes have been tried.
    const unsigned int before = _mm_getcsr();
    for (unsigned int mode : { 0u, 0x8000u, 0x0040u, 0x8040u })
    {
        // 0x8000 is the flush-to-zero bit and 0x0040 the denormals-are-zero bit. The other bits
        // are kept, and each combination of these two is tried.
        const unsigned int threadMode = (before & ~0x8040u) | mode;
        _mm_setcsr (threadMode);
        {
            const FlushDenormals flush;
            // volatile forces the products to be computed at run time under the current mode.
            // 1e-39 is below the smallest normal float, and 1e-20 squared is 1e-40, also denormal.
            volatile float denormal = 1.0e-39f, small = 1.0e-20f;
            EXPECT_EQ (denormal * 1.0f, 0.0f) << std::hex << mode;   // read as zero
            EXPECT_EQ (small * small, 0.0f) << std::hex << mode;      // written as zero
            EXPECT_EQ (_mm_getcsr() & 0x8040u, 0x8040u) << std::hex << mode;
        }
        EXPECT_EQ (_mm_getcsr() & ~0x3fu, threadMode & ~0x3fu) << std::hex << mode; // (not the sticky exception flags)
    }
    // The thread's saved control word is restored so later tests run in their usual mode.
    _mm_setcsr (before);
}
#endif
