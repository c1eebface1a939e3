#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "effects/EffectsChain.h"
#include "engine/EngineSettings.h"
#include "engine/MacroLayer.h"
#include "common/MidiEvent.h"
#include "engine/SynthEngine.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/ModulationTargets.h"
#include "presets/PresetBrowser.h"
#include "processor/OutputStages.h"
#include "processor/BlockControlReader.h"
#include "processor/MacroStage.h"
#include "processor/ParameterChangeCounter.h"
#include "processor/ParameterTable.h"
#include "state/PresetParameterAccess.h"

#include <array>
#include <atomic>
#include <vector>

// The object the host talks to: identity, buses, lifecycle, the parameter tree
// and the order in which one audio block is made.
class ZuzaduzIruAudioProcessor : public juce::AudioProcessor, public durovar::PresetParameterAccess
{
public:
    ZuzaduzIruAudioProcessor();
    ~ZuzaduzIruAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Durovar Odi Dovi"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    // The host has disabled the instrument: silence, and everything that
    // sounded ends (the keys let go meanwhile never reach it).
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 100.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int) override { return currentPresetName; }
    void changeProgramName (int, const juce::String& newName) override { currentPresetName = newName; }

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Why the last state handed to setStateInformation was refused ("" when it loaded).
    juce::String getStateLoadProblem() const { return stateProblem; }

    //==============================================================================
    // Parameters by string ID. Unknown IDs read as the fallback and ignore writes.
    float readParameter (const juce::String& id, float fallback) const noexcept;
    float readParameter (const char* id, float fallback) const noexcept;
    // Legalises, normalises and sets the value with host notification inside
    // one change gesture (one automation point).
    void writeParameter (const juce::String& id, float plainValue);
    // The plain value moved by this block's matrix offset, made legal again.
    float getModulatedValue (const char* id, float fallback) const noexcept;
    float getModulationOffset (const char* id) const noexcept;

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }
    juce::RangedAudioParameter* getParameterByIndex (int tableIndex) const noexcept;
    // The same by table row, for the presets.
    float readParameterAt (int row, float fallback) const noexcept override;
    void writeParameterAt (int row, float plainValue) override;

    //==============================================================================
    // Read-only views for the editor (written by the audio thread once per block).
    const durovar::ModulationMatrix& getModulationMatrix() const noexcept { return modulationMatrix; }
    const std::array<durovar::VoiceDisplayRecord, durovar::kNumVoiceDisplayRecords>& getVoiceDisplayRecords() const noexcept
    {
        return synthEngine.getVoiceDisplayRecords();
    }

    // The settings the last block played (audio thread, or tests between blocks).
    const durovar::BlockSettings& getBlockSettings() const noexcept { return controlReader.settings(); }

    void requestPanic() noexcept override { panicRequested.store (true); }
    bool isPanicRequested() const noexcept { return panicRequested.load(); }
    float getOutputLevel() const noexcept { return outputLevel.load (std::memory_order_relaxed); }
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }

    juce::String getCurrentPresetName() const override { return currentPresetName; }
    juce::String getCurrentPresetCategory() const override { return currentPresetCategory; }
    bool isCurrentPresetFactory() const noexcept override { return currentPresetIsFactory; }
    void setCurrentPreset (const juce::String& name, const juce::String& category, bool isFactory) override;

    // The preset state: factory library, user presets, favourites, current index.
    durovar::PresetBrowser& getPresetBrowser() noexcept { return presetBrowser; }
    const durovar::PresetBrowser& getPresetBrowser() const noexcept { return presetBrowser; }

private:
    //==============================================================================
    void resetAudioState() noexcept;
    // A panic: every note, tail and source state ends (the mod wheel keeps
    // its position), the meter falls to 0.
    void endEverySound() noexcept;
    // Whether a panic was asked for since it was last taken; takes it.
    bool takePanicRequest() noexcept;
    // The plain value of a parameter (finiteOrDefault: a value that is not a
    // number reads as the default), and that value moved by this block's
    // matrix offset and made legal again. The ID-based accessors above look
    // the index up and call these.
    float rawValue (durovar::Param p) const noexcept;
    float modulatedValue (durovar::Param p) const noexcept;
    void collectMidiEvents (const juce::MidiBuffer& midi);
    double hostTempo() const;
    // Steps of one block from the modulation on, for a piece no longer than prepared.
    void processPiece (juce::AudioBuffer<float>& buffer, durovar::MidiEvent* events, int numEvents);
    bool applyOutputGuard (juce::AudioBuffer<float>& buffer, const durovar::BlockScan& scan) noexcept;
    void takeDryMid (const juce::AudioBuffer<float>& buffer, int numSamples);
    // Runs the effects and the bass-mono stage if anything is audible; then scan is the output's.
    bool runEffects (juce::AudioBuffer<float>& buffer, int numSamples, durovar::BlockScan& scan);

    //==============================================================================
    ParameterChangeCounter parameterChanges; // listens to every parameter: outlives them
    juce::AudioProcessorValueTreeState parameters;

    juce::String currentPresetName { "Ziv Foundation" };
    juce::String currentPresetCategory { "Deep Lines" };
    bool currentPresetIsFactory = true;
    juce::String stateProblem;
    durovar::PresetBrowser presetBrowser { *this };

    durovar::SynthEngine synthEngine;
    durovar::ModulationMatrix modulationMatrix; // sources, controller state, offsets and snapshot
    durovar::EffectsChain effectsChain;

    juce::AudioBuffer<float> dryMid; // the bass-mono stage's dry signal, one channel
    juce::AudioBuffer<float> unwritablePiece; // VST3: pieces of a block past the announced size
    double currentSampleRate = 44100.0;
    int currentBlockSize = 512;

    durovar::BassMonoStage bassMonoStage;
    durovar::ToneStage toneStage;

    // The controls as read and what the macro stage makes of them, derived
    // again on the audio thread when a parameter or a modulation offset moves.
    durovar::BlockControlReader controlReader;

    std::atomic<bool> panicRequested { false };
    bool disabledByHost = false;   // (audio thread only)
    std::atomic<float> outputLevel { 0.0f };

    // Handles by parameter index, filled once at construction: the raw value
    // of every parameter, its parameter object and the matrix row that
    // targets it (0 when none).
    std::array<std::atomic<float>*, durovar::kNumParameters> rawValues {};
    std::array<juce::RangedAudioParameter*, durovar::kNumParameters> parameterHandles {};
    std::array<int, durovar::kNumParameters> targetRowOfParameter {};

    std::vector<durovar::MidiEvent> blockEvents;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZuzaduzIruAudioProcessor)
};
