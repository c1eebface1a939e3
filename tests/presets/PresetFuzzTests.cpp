// Damaged preset files and state blobs from a fixed seed: each one either
// loads completely or changes nothing, and never leaves a parameter outside
// its range or not a number.

#include "PresetTestSupport.h"

#include "presets/PresetFile.h"
#include "processor/StateCodec.h"

using namespace durovar;
using durovar::test::PresetTest;
using durovar::test::ProcessorPicture;

namespace
{
// Text dropped into attribute values by the value-replacing damage: non-finite and overflowing
// numbers, empty and non-numeric text, and other forms a number parser may read wrongly; each must
// be rejected or kept in range.
const char* const kJunkValues[] { "nan", "-nan", "inf", "-inf", "1e999", "-1e999", "1e38", "-3.4e39", "", " ", "abc",
                                  "0x7fffffff", "99999999999999999999", "-0", "1,5", "\xc3\xa9", "&amp;", "true" };

// One random damage to a text or blob.
juce::MemoryBlock mutate (const juce::MemoryBlock& original, juce::Random& random, int headerBytes)
{
    // Works on a copy, so the same original is damaged afresh in every run.
    auto data = original;
    auto* bytes = static_cast<char*> (data.getData());
    const int size = (int) data.getSize();
    // Each call applies exactly one of seven kinds of damage; default covers the value 6.
    switch (random.nextInt (7))
    {
        case 0: // truncate
            // The new size is anywhere from 0 to the full size, so empty input is among the
            // outcomes.
            data.setSize ((size_t) random.nextInt (size + 1));
            break;
        case 1: // flip some bytes
            for (int i = random.nextInt (8) + 1; --i >= 0;)
                bytes[random.nextInt (size)] = (char) random.nextInt (256);
            break;
        case 2: // insert junk
        {
            juce::MemoryBlock junk ((size_t) random.nextInt (64) + 1);
            for (size_t i = 0; i < junk.getSize(); ++i)
                static_cast<char*> (junk.getData())[i] = (char) random.nextInt (256);
            // The insert point may be 0 or size, so junk can land before the first byte or after
            // the last.
            data.insert (junk.getData(), junk.getSize(), (size_t) random.nextInt (size + 1));
            break;
        }
        case 3: // replace attribute values with junk text
        {
            // Skips the binary header so only the text after it is searched; with headerBytes 0
            // the whole data is treated as UTF-8 text.
            auto text = juce::String::fromUTF8 (bytes + headerBytes, size - headerBytes);
            for (int i = random.nextInt (12) + 1; --i >= 0;)
            {
                // Finds the first =" at or after a random offset; when none follows, the remaining
                // replacements are dropped.
                int start = text.indexOf (random.nextInt (std::max (1, text.length())), "=\"");
                if (start < 0)
                    break;
                const int end = text.indexOfChar (start + 2, '"');
                if (end < 0)
                    break;
                // Keeps everything up to and including the opening quote and from the closing
                // quote on, so name="440" becomes name="nan" and the quotes stay balanced.
                text = text.substring (0, start + 2) + kJunkValues[random.nextInt ((int) std::size (kJunkValues))]
                       + text.substring (end);
            }
            juce::MemoryBlock rebuilt (bytes, (size_t) headerBytes);
            rebuilt.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
            // For a blob, the header is kept consistent with the edited text: a zero byte follows
            // the text, and the text's byte count is written little-endian into bytes 4 to 7, so
            // 300 bytes gives 2C 01 00 00.
            if (headerBytes > 0)
            {
                const char zero = 0;
                rebuilt.append (&zero, 1);
                const auto length = (juce::uint32) text.getNumBytesAsUTF8();
                for (int b = 0; b < 4; ++b)
                    static_cast<juce::uint8*> (rebuilt.getData())[4 + b] = (juce::uint8) (length >> (8 * b));
            }
            data = rebuilt;
            break;
        }
        case 4: // damage the length field or magic
            // Changes one of the first eight bytes; for files (headerBytes 0) this case returns
            // the data unchanged, so some runs load an intact file.
            if (headerBytes > 0 && size > 8)
                bytes[random.nextInt (8)] = (char) random.nextInt (256);
            break;
        case 5: // random bytes only
        {
            // Discards the original and produces 0 to 2047 random bytes.
            data.setSize ((size_t) random.nextInt (2048));
            for (size_t i = 0; i < data.getSize(); ++i)
                static_cast<char*> (data.getData())[i] = (char) random.nextInt (256);
            break;
        }
        default: // duplicate a chunk (repeated attributes and elements)
        {
            // Copies up to 400 bytes from a random start, cut short at the end of the data, so
            // attributes or whole elements can appear twice.
            const int start = random.nextInt (size);
            const int length = std::min (size - start, random.nextInt (400) + 1);
            juce::MemoryBlock chunk (bytes + start, (size_t) length);
            data.insert (chunk.getData(), chunk.getSize(), (size_t) random.nextInt (size + 1));
            break;
        }
    }
    return data;
}

// Every parameter in kParameterTable must read back finite and within its minimum and maximum;
// what and run label a failure so the damaged input can be replayed.
void expectAllParametersLegal (const ZuzaduzIruAudioProcessor& p, const char* what, int run)
{
    for (const auto& record : kParameterTable)
    {
        const float v = p.readParameter (record.id, 0.0f);
        ASSERT_TRUE (std::isfinite (v)) << what << " " << run << " " << record.id;
        ASSERT_GE (v, parameterMinimum (record)) << what << " " << run << " " << record.id;
        ASSERT_LE (v, parameterMaximum (record)) << what << " " << run << " " << record.id;
    }
}
} // namespace

TEST_F (PresetTest, DamagedPresetFilesLoadWholeOrNotAtAll)
{
    // A fixed seed replays the same 400 damaged files in every test run.
    juce::Random random (0x5eed);
    browser().loadPresetAt (21);
    const auto source = fileIn ("source.adpreset");
    ASSERT_TRUE (browser().saveUserPreset (source, "Fuzz Source", "User"));
    juce::MemoryBlock original;
    ASSERT_TRUE (source.loadFileAsData (original));

    const auto target = fileIn ("damaged.adpreset");
    int loaded = 0;
    for (int run = 0; run < 400; ++run)
    {
        // Each run starts from a different factory preset, so a partly applied file would leave
        // the picture different from before.
        browser().loadPresetAt (run % 32);
        const auto before = ProcessorPicture::of (processor());
        const int usersBefore = browser().getNumUserPresets();

        const auto damaged = mutate (original, random, 0);
        ASSERT_TRUE (target.replaceWithData (damaged.getData(), damaged.getSize()));

        // A rejected file must leave both the processor and the user list exactly as they were.
        if (! browser().loadUserPreset (target))
        {
            ASSERT_EQ (ProcessorPicture::of (processor()).differenceFrom (before), "") << run;
            ASSERT_EQ (browser().getNumUserPresets(), usersBefore) << run;
            continue;
        }

        ++loaded;
        ASSERT_EQ (browser().getNumUserPresets(), usersBefore + 1) << run;
        expectAllParametersLegal (processor(), "file", run);
        // Applied whole: applying the stored entry again changes nothing.
        const auto after = ProcessorPicture::of (processor());
        // Re-applying the stored entry must change nothing, so the entry and the processor state
        // agree.
        applyPreset (processor(), browser().getUserPresets().back());
        ASSERT_EQ (ProcessorPicture::of (processor()).differenceFrom (after), "") << run;
    }
    // Both bounds keep the damage from being too mild or too harsh for the test to mean anything.
    EXPECT_GT (loaded, 20);   // many damaged files still parse
    EXPECT_LT (loaded, 400);  // and many do not
}

TEST_F (PresetTest, DamagedStateBlobsRestoreWholeOrNotAtAll)
{
    juce::Random random (0xb10b);
    browser().loadPresetAt (28);
    // A matrix route is switched on before saving so the blob carries route data for the damage to
    // reach.
    processor().writeParameter ("matrix5Enabled", 1.0f);
    processor().writeParameter ("matrix5Source", 4.0f);
    processor().writeParameter ("matrix5Target", 33.0f);
    processor().writeParameter ("matrix5Amount", 0.7f);
    juce::MemoryBlock original;
    // The processor's own state is the undamaged blob, with its header in the first eight bytes.
    processor().getStateInformation (original);

    int restored = 0;
    for (int run = 0; run < 400; ++run)
    {
        // 7 and 32 share no factor, so every 32 runs visit each factory preset once, in a
        // scrambled order.
        browser().loadPresetAt ((run * 7) % 32);
        const auto before = ProcessorPicture::of (processor());
        const auto damaged = mutate (original, random, 8);

        // A rejected blob must leave the processor picture as it was; no user list is involved
        // here.
        if (! readProcessorState (processor(), damaged.getData(), (int) damaged.getSize()))
        {
            ASSERT_EQ (ProcessorPicture::of (processor()).differenceFrom (before), "") << run;
            continue;
        }
        ++restored;
        expectAllParametersLegal (processor(), "blob", run);
    }
    EXPECT_GT (restored, 20);
    EXPECT_LT (restored, 400);
}
