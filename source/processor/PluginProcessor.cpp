#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "processor/FlushDenormals.h"
#include "processor/MacroStage.h"
#include "processor/ParameterLayout.h"
#include "processor/StateCodec.h"

#include <cmath>

using namespace durovar;

namespace
{
constexpr int kInitialEventCapacity = 8192;
} // namespace

//==============================================================================
ZuzaduzIruAudioProcessor::ZuzaduzIruAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "ZuzaduzIruParameters", createParameterLayout())
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        const auto& record = kParameterTable[(size_t) i];
        rawValues[(size_t) i] = parameters.getRawParameterValue (record.id);
        parameterHandles[(size_t) i] = parameters.getParameter (record.id);
        targetRowOfParameter[(size_t) i] = findModulationTargetRow (static_cast<Param> (i));
        jassert (rawValues[(size_t) i] != nullptr && parameterHandles[(size_t) i] != nullptr);
        parameters.addParameterListener (record.id, &parameterChanges);
    }

    blockEvents.reserve (kInitialEventCapacity);
    currentSampleRate = 44100.0;

    // Start on the first factory preset.
    presetBrowser.buildFactoryLibrary();
    if (presetBrowser.getNumFactoryPresets() > 0)
        presetBrowser.loadPresetAt (0);
}

ZuzaduzIruAudioProcessor::~ZuzaduzIruAudioProcessor() = default;

//==============================================================================
bool ZuzaduzIruAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.size() > 0 && ! layouts.getMainInputChannelSet().isDisabled())
        return false;
    const auto& out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

void ZuzaduzIruAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A rate of 1000 Hz or less, or no number at all, counts as 44100.
    currentSampleRate = std::isfinite (sampleRate) && sampleRate > 1000.0 ? sampleRate : 44100.0;
    currentBlockSize = std::max (maximumExpectedSamplesPerBlock, 1);
    const int channels = std::max (getTotalNumOutputChannels(), 1);

    if (dryMid.getNumSamples() != currentBlockSize)
        dryMid.setSize (1, currentBlockSize);
    dryMid.clear();
    if (wrapperType == wrapperType_VST3)
        unwritablePiece.setSize (channels, currentBlockSize);

    bassMonoStage.reset();
    toneStage.reset();
    controlReader.forget();

    synthEngine.prepare (currentSampleRate, channels);
    synthEngine.reset();
    // The sources and the effects run at the rate the voice runs at: a bogus
    // host rate must not leave the LFOs at 1 Hz steps or the delays at 8 kHz
    // under a voice at 44100. (Their own floors still apply.)
    modulationMatrix.prepare (std::max (currentSampleRate, 1.0)); // also clears offsets, controllers and display values
    effectsChain.prepare (std::max (currentSampleRate, 8000.0), currentBlockSize);
    effectsChain.reset();

    outputLevel.store (0.0f);

    // An LV2 host knows parameter values only from what the plug-in reports
    // while it runs, and starts from the defaults in the plug-in's description,
    // while this instance already plays its first preset: report every value
    // once. (The LV2 wrapper prepares once, right after it starts listening.)
    if (wrapperType == wrapperType_LV2)
        for (auto* parameter : getParameters())
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void ZuzaduzIruAudioProcessor::releaseResources()
{
    resetAudioState();
    modulationMatrix.release();
}

// The one program is the sound the instrument starts with, under its name:
// an LV2 host lists it as a preset and asks for it by number. (The VST3
// wrapper publishes no program list for a single program.)
void ZuzaduzIruAudioProcessor::setCurrentProgram (int index)
{
    if (index == 0 && presetBrowser.getNumFactoryPresets() > 0)
        presetBrowser.loadPresetAt (0);
}

void ZuzaduzIruAudioProcessor::endEverySound() noexcept
{
    resetAudioState();
    modulationMatrix.resetForPanic(); // the mod wheel keeps its position
    outputLevel.store (0.0f);
}

bool ZuzaduzIruAudioProcessor::takePanicRequest() noexcept
{
    // (a plain load first: the exchange, a locked instruction that waits for
    // every earlier store, is paid only when a panic was asked for)
    return panicRequested.load (std::memory_order_relaxed) && panicRequested.exchange (false);
}

void ZuzaduzIruAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // The first disabled block ends everything; enabled again, the
    // instrument starts from silence with no key held. (A panic asked for
    // meanwhile is served here: nothing is left for it to end.)
    const bool panic = takePanicRequest();
    if (! disabledByHost || panic)
    {
        disabledByHost = true;
        endEverySound();
    }
    buffer.clear();
    midi.clear();
}

// Engine, effects, dry copy and the processor's own stages; not the modulation.
void ZuzaduzIruAudioProcessor::resetAudioState() noexcept
{
    synthEngine.reset();
    effectsChain.reset();
    dryMid.clear();
    bassMonoStage.reset();
    toneStage.reset();
}

//==============================================================================
// A host may write any normalised value, including one that is not a number
// (which the framework's parameters keep as it is); such a value reads as the
// parameter's default. Every other value the framework has already made legal.
float ZuzaduzIruAudioProcessor::rawValue (Param p) const noexcept
{
    return finiteOrDefault (p, rawValues[indexOf (p)]->load (std::memory_order_relaxed));
}

float ZuzaduzIruAudioProcessor::modulatedValue (Param p) const noexcept
{
    const float x = rawValue (p);
    const int row = targetRowOfParameter[indexOf (p)];
    if (row <= 0)
        return x;

    const float offset = modulationMatrix.accumulatorForRow (row);
    if (std::abs (offset) <= ModulationMatrix::kNegligibleOffset)
        return x;

    const auto* parameter = parameterHandles[indexOf (p)];
    return parameter->convertFrom0to1 (ModulationMatrix::moveNormalised (parameter->convertTo0to1 (x), offset));
}

float ZuzaduzIruAudioProcessor::readParameter (const char* id, float fallback) const noexcept
{
    const int index = findParameterIndex (id);
    return index < 0 ? fallback : rawValue (static_cast<Param> (index));
}

float ZuzaduzIruAudioProcessor::readParameter (const juce::String& id, float fallback) const noexcept
{
    return readParameter (id.toRawUTF8(), fallback);
}

juce::RangedAudioParameter* ZuzaduzIruAudioProcessor::getParameterByIndex (int tableIndex) const noexcept
{
    return juce::isPositiveAndBelow (tableIndex, kNumParameters) ? parameterHandles[(size_t) tableIndex] : nullptr;
}

float ZuzaduzIruAudioProcessor::readParameterAt (int row, float fallback) const noexcept
{
    return juce::isPositiveAndBelow (row, kNumParameters) ? rawValue (static_cast<Param> (row)) : fallback;
}

void ZuzaduzIruAudioProcessor::writeParameter (const juce::String& id, float plainValue)
{
    writeParameterAt (findParameterIndex (id.toRawUTF8()), plainValue);
}

void ZuzaduzIruAudioProcessor::writeParameterAt (int row, float plainValue)
{
    auto* parameter = getParameterByIndex (row);
    if (parameter == nullptr || ! std::isfinite (plainValue))
        return;

    const auto& range = parameter->getNormalisableRange();
    const float legal = range.snapToLegalValue (juce::jlimit (range.start, range.end, plainValue));
    const float normalised = parameter->convertTo0to1 (legal);

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

float ZuzaduzIruAudioProcessor::getModulatedValue (const char* id, float fallback) const noexcept
{
    const int index = findParameterIndex (id);
    return index < 0 ? fallback : modulatedValue (static_cast<Param> (index));
}

float ZuzaduzIruAudioProcessor::getModulationOffset (const char* id) const noexcept
{
    const int index = findParameterIndex (id);
    if (index < 0)
        return 0.0f;
    const int row = targetRowOfParameter[(size_t) index];
    return row > 0 ? modulationMatrix.accumulatorForRow (row) : 0.0f;
}

void ZuzaduzIruAudioProcessor::setCurrentPreset (const juce::String& name, const juce::String& category, bool isFactory)
{
    currentPresetName = name;
    currentPresetCategory = category;
    currentPresetIsFactory = isFactory;
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

//==============================================================================
void ZuzaduzIruAudioProcessor::collectMidiEvents (const juce::MidiBuffer& midi)
{
    blockEvents.clear();
    for (const auto metadata : midi)
    {
        const auto* bytes = metadata.data;
        const int size = metadata.numBytes;
        if (size <= 0 || bytes == nullptr)
            continue;
        MidiEvent e;
        e.sampleOffset = metadata.samplePosition;
        e.status = bytes[0];
        e.data1 = size > 1 ? bytes[1] : 0;
        e.data2 = size > 2 ? bytes[2] : 0;
        e.size = std::min (size, 3);
        blockEvents.push_back (e); // grows only past the reserved capacity
    }
}

double ZuzaduzIruAudioProcessor::hostTempo() const
{
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                return *bpm;
    return 0.0;
}

bool ZuzaduzIruAudioProcessor::applyOutputGuard (juce::AudioBuffer<float>& buffer, const BlockScan& scan) noexcept
{
    if (! scan.runaway)
        return false;

    resetAudioState();
    buffer.clear();
    outputLevel.store (0.0f);
    return true;
}

void ZuzaduzIruAudioProcessor::takeDryMid (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (dryMid.getNumSamples() < numSamples)
        dryMid.setSize (1, std::max (numSamples, currentBlockSize), false, false, false);

    if (buffer.hasBeenCleared())
        dryMid.clear (0, 0, numSamples);
    else
        BassMonoStage::takeDryMid (buffer.getReadPointer (0), buffer.getNumChannels() > 1 ? buffer.getReadPointer (1) : nullptr,
                                   dryMid.getWritePointer (0), numSamples);
}

bool ZuzaduzIruAudioProcessor::runEffects (juce::AudioBuffer<float>& buffer, int numSamples, BlockScan& scan)
{
    const auto& e = controlReader.settings().effects;
    if (! anyEffectAudible (e) && ! effectsChain.tailActive())
        return false;
    if (buffer.getNumChannels() == 0)
    {
        scan = {};
        return true;
    }

    // The dry signal for the bass-mono stage (nothing else reads it).
    takeDryMid (buffer, numSamples);

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    effectsChain.process (left, right, numSamples, e);

    const auto mixIfOn = [] (bool on, float mix) { return on ? mix : 0.0f; };
    const float weight = BassMonoStage::weightFor (mixIfOn (e.delayEnabled, e.delayMix), mixIfOn (e.reverb, e.reverbMix),
                                                   mixIfOn (e.chorus, e.chorusMix), mixIfOn (e.upperWidthFx, e.upperWidthFxMix),
                                                   mixIfOn (e.dimension, e.dimensionMix));
    const auto written = bassMonoStage.process (dryMid.getReadPointer (0), left, right, numSamples, currentSampleRate, weight);
    // (a bus of more than two channels, which no layout allows, is scanned whole)
    scan = buffer.getNumChannels() <= 2 ? written : scanBlock (buffer.getArrayOfReadPointers(), buffer.getNumChannels(), numSamples);
    return true;
}

void ZuzaduzIruAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const FlushDenormals flushDenormals;
    const int numSamples = buffer.getNumSamples();

    disabledByHost = false;
    if (takePanicRequest())
    {
        endEverySound();
        midi.clear();
        buffer.clear();
        return;
    }

    collectMidiEvents (midi);

    // A host block longer than the one prepared for is made in pieces of the
    // prepared size, each with its own events, as if the host had sent them
    // one after the other.
    //
    // Inside the VST3 wrapper the buffer is the framework's own, allocated for
    // the size the host announced, whatever the host then sends: samples past
    // that size are not ours to write. They are still made, into a buffer of
    // our own, so the instrument stays in time with the host.
    const int writable = wrapperType == wrapperType_VST3 && getBlockSize() > 0 ? getBlockSize() : numSamples;
    const auto events = blockEvents.data();
    const int numEvents = (int) blockEvents.size();
    int firstEvent = 0;
    for (int start = 0; start < numSamples || start == 0; start += currentBlockSize)
    {
        const int length = std::min (currentBlockSize, numSamples - start);
        const bool last = start + length >= numSamples;
        int endEvent = firstEvent;
        while (endEvent < numEvents && (last || events[endEvent].sampleOffset < start + length))
            events[endEvent++].sampleOffset -= start;

        if (start == 0 && last && numSamples <= writable)
            processPiece (buffer, events, numEvents);
        else if (start + length <= writable)
        {
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            processPiece (piece, events + firstEvent, endEvent - firstEvent);
        }
        else
        {
            const int channels = std::min (buffer.getNumChannels(), unwritablePiece.getNumChannels());
            juce::AudioBuffer<float> piece (unwritablePiece.getArrayOfWritePointers(), channels, 0,
                                            std::min (length, unwritablePiece.getNumSamples()));
            processPiece (piece, events + firstEvent, endEvent - firstEvent);
            for (int ch = 0; ch < channels && start < writable; ++ch)
                buffer.copyFrom (ch, start, piece, ch, 0, writable - start);
        }
        firstEvent = endEvent;
        if (last)
            break;
    }

    // The instrument makes no MIDI: nothing goes back to the host (the LV2
    // wrapper would send every note it was given back out of its port).
    midi.clear();
}

void ZuzaduzIruAudioProcessor::processPiece (juce::AudioBuffer<float>& buffer, MidiEvent* events, int numEvents)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();

    const auto raw = [this] (Param p) { return rawValue (p); };
    const auto modulated = [this] (Param p) { return modulatedValue (p); };
    const auto changeCount = parameterChanges.current(); // before any value is read
    modulationMatrix.evaluate (numSamples, events, numEvents, raw, modulated, hostTempo(), changeCount);

    const BlockOffsets offsets { modulationMatrix.rowsWithOffset(), modulationMatrix.numRowsWithOffset(),
                                 modulationMatrix.offsetsMovedLastBlock() };
    controlReader.read (changeCount, offsets, raw, modulated);
    synthEngine.renderBlock (buffer.getArrayOfWritePointers(), numChannels, numSamples, events, numEvents,
                             controlReader.settings().engine, controlReader.settingsHeldLastRead());

    // The tone stage follows the three macros as read, before the macro stage.
    const auto& controls = controlReader.controls().engine;
    const float dynamics = controls.mainDynamics;
    const float density = controls.mainDensity;
    const float spread = controls.mainSpread;
    toneStage.process (buffer.getArrayOfWritePointers(), numChannels, numSamples, currentSampleRate, dynamics, density, spread);

    // One scan serves the output guard and, when no effect runs, the level.
    auto scan = scanBlock (buffer.getArrayOfReadPointers(), numChannels, numSamples);
    if (applyOutputGuard (buffer, scan))
        return;

    if (runEffects (buffer, numSamples, scan) && applyOutputGuard (buffer, scan))
        return;

    outputLevel.store (nextOutputLevel (outputLevel.load (std::memory_order_relaxed), scan.peak), std::memory_order_relaxed);
}

//==============================================================================
void ZuzaduzIruAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeProcessorState (*this, destData);
}

void ZuzaduzIruAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    juce::String problem;
    if (readProcessorState (*this, data, sizeInBytes, &problem))
    {
        stateProblem = {};
        return;
    }

    // Refused whole: nothing changed. Said where someone can see it.
    stateProblem = problem;
    juce::Logger::writeToLog ("Durovar Odi Dovi: the saved state was not loaded, " + problem);
    if (wrapperType == wrapperType_Standalone && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::MessageManager::callAsync ([problem]
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Durovar Odi Dovi",
                                                    "The saved state could not be loaded (" + problem
                                                        + "). The instrument starts on its default sound.");
        });
}

//==============================================================================
juce::AudioProcessorEditor* ZuzaduzIruAudioProcessor::createEditor()
{
    return new ZuzaduzIruAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZuzaduzIruAudioProcessor();
}
